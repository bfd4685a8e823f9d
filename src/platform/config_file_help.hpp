// How help texts name zelk's configuration file, in the words the users of each system write a
// path in: beginning at ~ on POSIX, at the variables that hold the folders on Windows, where a
// ~ means nothing to cmd.exe or Explorer.
#pragma once

#include <string_view>

namespace zelk::platform {

std::string_view ConfigFileInHelp();

}  // namespace zelk::platform
