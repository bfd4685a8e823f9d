#include "commands/in_place_frame.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace zelk::commands {
namespace {

// No cursor blinking over the frame, and no line wrapping: a line wider than the terminal is
// cut at its edge instead of taking two rows, so the frame's height stays its line count and
// the next frame starts where this one did.
constexpr std::string_view kFrameModes = "\x1b[?25l\x1b[?7l";
constexpr std::string_view kNormalModes = "\x1b[?7h\x1b[?25h";

}  // namespace

InPlaceFrame::~InPlaceFrame() {
  if (changedModes_) out_ << kNormalModes << std::flush;
}

void InPlaceFrame::Draw(const std::string& frame) {
  if (!changedModes_ && !frame.empty()) {
    // Only once there is something to show, so a watch that fails at once writes nothing.
    out_ << kFrameModes;
    changedModes_ = true;
  }
  if (lines_ > 0) out_ << fmt::format("\r\x1b[{}A\x1b[J", lines_);
  out_ << frame << std::flush;
  lines_ = static_cast<std::size_t>(std::ranges::count(frame, '\n'));
}

}  // namespace zelk::commands
