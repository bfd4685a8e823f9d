// Whether the program colours its output: decided once at start-up from the terminal and
// the usual environment variables, then read by every Render.
#pragma once

#include <functional>

namespace zelk::style {

// On when standard output is a terminal, unless NO_COLOR is set and not empty, CLICOLOR is
// "0" or TERM is "dumb". CLICOLOR_FORCE set to anything but "" or "0" turns colour on even
// for a pipe or file; NO_COLOR still wins over it. `getenv` returns null for an unset name.
bool DecideColor(bool stdoutIsTerminal, const std::function<const char*(const char*)>& getenv);

// The process-wide switch that Render reads; main sets it once, tests set it as they need.
void SetColorEnabled(bool enabled);
bool ColorEnabled();

}  // namespace zelk::style
