#include "cli/background.hpp"

#include <chrono>

#include "platform/environment.hpp"
#include "platform/terminal_background.hpp"
#include "style/background.hpp"

namespace zelk::cli {

namespace {

// Long enough for a terminal over a slow SSH link to answer, short enough that one that never
// does is not noticed.
constexpr std::chrono::milliseconds kAnswerBound{150};

}  // namespace

void LearnBackground(const IO& io) {
  static bool learnt = false;
  if (learnt || !io.Color || !io.StdoutIsTerminal) return;
  learnt = true;
  const std::optional<std::string> theme = platform::EnvironmentValue("ZELK_THEME");
  const bool named = theme == "light" || theme == "dark";
  style::SetBackground(style::DecideBackground(
      theme, named ? std::nullopt : platform::AskTerminalBackground(kAnswerBound),
      platform::EnvironmentValue("COLORFGBG")));
}

}  // namespace zelk::cli
