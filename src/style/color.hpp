// Whether an output takes colour: decided once per output from its stream and the usual
// environment variables, then handed to every renderer that writes to it, so that two
// outputs of one process can differ.
#pragma once

#include <functional>

namespace zelk::style {

// On when standard output is a terminal, unless NO_COLOR is set and not empty, CLICOLOR is
// "0" or TERM is "dumb". CLICOLOR_FORCE set to anything but "" or "0" turns colour on even
// for a pipe or file; NO_COLOR still wins over it. `getenv` returns null for an unset name.
bool DecideColor(bool stdoutIsTerminal, const std::function<const char*(const char*)>& getenv);

}  // namespace zelk::style
