// UTF-8, the program's text, to and from UTF-16, the text of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace zelk::platform {

std::wstring ToWide(std::string_view text);
std::string FromWide(std::wstring_view text);

}  // namespace zelk::platform
