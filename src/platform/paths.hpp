// Joining file paths held as UTF-8 text. The system's path type reads a plain string in the
// ANSI code page on Windows, so a path through it would lose any letter outside that page;
// here it is built from wide text on Windows and from the bytes as they are on POSIX.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zelk::platform {

// `base` followed by each of `names`, with the system's separator between them (none added
// where `base` already ends with one).
std::string JoinPath(std::string_view base, std::initializer_list<std::string_view> names);

}  // namespace zelk::platform
