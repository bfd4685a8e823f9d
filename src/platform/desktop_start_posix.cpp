/*
 * Answers false unconditionally, without looking at the process or its terminal.
 */
#include "platform/desktop_start.hpp"

namespace zelk::platform {

bool StartedFromDesktop() { return false; }

}  // namespace zelk::platform
