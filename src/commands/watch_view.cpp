/*
 * Shows the progress of a watched run, either as a frame redrawn in place or as plain lines. Both
 * redrawing paths go through draw, which remembers the height of the last frame so that the next
 * one can replace it.
 */
#include "commands/watch_view.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/clock.hpp"
#include "style/palette.hpp"
#include "views/run_changes.hpp"
#include "views/runs_table.hpp"

namespace zelk::commands {

WatchView::WatchView(std::ostream& progress, std::ostream& err, bool redraw, bool color,
                     std::string interval)
    : progress_(progress),
      err_(err),
      redraw_(redraw),
      color_(color),
      interval_(std::move(interval)) {}

WatchView::~WatchView() {
  // Runs however the watch ends, so an interrupted one also gets its cursor back.
  if (cursorHidden_) progress_ << "\x1b[?25h" << std::flush;
}

void WatchView::Fetched(const domain::PipelineRun* previous, const domain::PipelineRun& run) {
  if (redraw_) {
    draw(views::RenderRunDetail(run, Now(), color_) + "\n" + hint(run.ID) + "\n");
    return;
  }
  for (const std::string& line : views::RenderRunChanges(previous, run)) {
    progress_ << line << "\n";
  }
  progress_ << std::flush;
}

void WatchView::Failed(const std::string& id, const domain::PipelineRun* last, const Error& error) {
  const std::string failure =
      fmt::format("fetching run {} failed: {}; trying again in {}", id, error.Text(), interval_);
  if (!redraw_) {
    err_ << "warning: " << failure << "\n" << std::flush;
    return;
  }
  // The last fetched detail stays visible above the failure; before the first success there is
  // none.
  const std::string detail =
      last == nullptr ? "" : views::RenderRunDetail(*last, Now(), color_) + "\n";
  draw(detail + hint(id) + "\n" + style::StatusFailure.Render(failure, color_) + "\n");
}

// An empty frame erases the previous one and resets the height to zero; if nothing was drawn, no
// text is written.
void WatchView::Clear() { draw(""); }

std::string WatchView::hint(std::string_view id) const {
  return style::Dim.Render(
      fmt::format("Watching run {} every {}; press ctrl+c to stop", id, interval_), color_);
}

void WatchView::draw(const std::string& frame) {
  if (!cursorHidden_ && !frame.empty()) {
    // No cursor blinking over the detail; hidden only once there is something to show, so a
    // watch that fails at once writes nothing.
    progress_ << "\x1b[?25l";
    cursorHidden_ = true;
  }
  // Moves up to the first row of the old frame and erases from there down: after a frame with 12
  // newlines the cursor goes up 12 rows.
  if (lines_ > 0) progress_ << fmt::format("\r\x1b[{}A\x1b[J", lines_);
  progress_ << frame << std::flush;
  // Counting newlines gives the cursor's distance from the top only because non-empty frames end
  // with one.
  lines_ = static_cast<std::size_t>(std::ranges::count(frame, '\n'));
}

}  // namespace zelk::commands
