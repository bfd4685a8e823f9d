// The process's environment as UTF-8 text, as the rest of zelk holds text. On Windows it is
// read as UTF-16: the narrow environment is in the ANSI code page, which turns a folder named
// "Zoë" into other bytes, or into question marks.
#pragma once

#include <optional>
#include <string>

namespace zelk::platform {

// The variable's value; nothing when it is unset or empty, which zelk treats alike.
std::optional<std::string> EnvironmentValue(const std::string& name);
// The same, but an empty value is a value: for the variables where set-but-empty means
// something (an empty ZELK_PAGER turns paging off). Nothing when unset.
std::optional<std::string> EnvironmentEntry(const std::string& name);

}  // namespace zelk::platform
