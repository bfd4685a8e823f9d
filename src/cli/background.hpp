// Learning whether the user's terminal has a light background, once, just before the first
// thing is drawn in colour on it: a report or the dashboard.
#pragma once

#include "cli/io.hpp"

namespace zelk::cli {

// Sets style::SetBackground from ZELK_THEME, the terminal's answer and COLORFGBG, when Out is a
// terminal that takes colour; does nothing after the first call, or elsewhere.
void LearnBackground(const IO& io);

}  // namespace zelk::cli
