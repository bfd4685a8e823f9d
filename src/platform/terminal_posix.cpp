/*
 * Asks isatty, which also gives 0 for an invalid descriptor.
 */
#include <unistd.h>

#include "platform/terminal.hpp"

namespace zelk::platform {

bool IsTerminal(int fd) { return isatty(fd) == 1; }

}  // namespace zelk::platform
