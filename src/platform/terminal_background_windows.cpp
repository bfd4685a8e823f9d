#include "platform/terminal_background.hpp"

namespace zelk::platform {

// The console's input arrives as key records, not as a terminal's answers, so it is not asked:
// ZELK_THEME and COLORFGBG still tell a light background.
std::optional<std::string> AskTerminalBackground(std::chrono::milliseconds) { return std::nullopt; }

}  // namespace zelk::platform
