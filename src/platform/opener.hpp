// The desktop's own way of opening a web page, as a command line.
#pragma once

#include <string>
#include <vector>

namespace zelk::platform {

// The command that opens `url` in the user's default browser.
std::vector<std::string> OpenerCommand(const std::string& url);

}  // namespace zelk::platform
