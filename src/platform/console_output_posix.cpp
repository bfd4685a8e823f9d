#include "platform/console_output.hpp"

namespace zelk::platform {

// A terminal here reads UTF-8 and escape sequences as they are, and nothing translates bytes.
bool PrepareConsoleOutput() { return true; }
void RestoreConsoleOutput() {}

}  // namespace zelk::platform
