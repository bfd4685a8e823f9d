/*
 * Shows the progress of a watched run in one of two ways, chosen once in the constructor. With a
 * frame, the whole detail is redrawn for each answer; without one, changes and failures are
 * written as lines.
 */
#include "commands/watch_view.hpp"

#include <fmt/format.h>

#include "core/clock.hpp"
#include "style/palette.hpp"
#include "views/run_changes.hpp"
#include "views/runs_table.hpp"

namespace zelk::commands {

WatchView::WatchView(std::ostream& progress, std::ostream& err, bool redraw, bool color,
                     std::string interval)
    : progress_(progress), err_(err), color_(color), interval_(std::move(interval)) {
  // The presence of the frame is the mode: the other methods test it, not a separate flag.
  if (redraw) frame_.emplace(progress_);
}

void WatchView::Fetched(const domain::PipelineRun* previous, const domain::PipelineRun& run) {
  if (frame_) {
    frame_->Draw(views::RenderRunDetail(run, Now(), color_) + "\n" + hint(run.ID) + "\n");
    return;
  }
  for (const std::string& line : views::RenderRunChanges(previous, run)) {
    progress_ << line << "\n";
  }
  // Flushed after each fetch, so a piped log shows changes during the pause.
  progress_ << std::flush;
}

void WatchView::Failed(const std::string& id, const domain::PipelineRun* last, const Error& error) {
  const std::string failure =
      fmt::format("fetching run {} failed: {}; trying again in {}", id, error.Text(), interval_);
  if (!frame_) {
    err_ << "warning: " << failure << "\n" << std::flush;
    return;
  }
  // The last known detail is drawn again above the failure; before any successful fetch there is
  // none.
  const std::string detail =
      last == nullptr ? "" : views::RenderRunDetail(*last, Now(), color_) + "\n";
  frame_->Draw(detail + hint(id) + "\n" + style::StatusFailure.Render(failure, color_) + "\n");
}

void WatchView::Clear() {
  // Does nothing when writing lines, which stay as the log.
  if (frame_) frame_->Draw("");
}

std::string WatchView::hint(std::string_view id) const {
  return style::Dim.Render(
      fmt::format("Watching run {} every {}; press ctrl+c to stop", id, interval_), color_);
}

}  // namespace zelk::commands
