/*
 * Shows the progress of a watch in one of two ways, settled in the constructor by whether frame_
 * is set. With a frame, each poll builds the whole picture anew from the runs and draws it;
 * without one, status changes are written line by line to progress_ and warnings to err_. Warn has
 * to come before a poll is shown for its warnings to be in that frame.
 */
#include "commands/commit_watch_view.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <ctime>

#include "core/clock.hpp"
#include "style/palette.hpp"
#include "views/commit_watch.hpp"

namespace zelk::commands {
namespace {

// The local time of day, as a log line starts with it.
std::string timeOfDay() { return fmt::format("{:%H:%M:%S}", fmt::localtime(std::time(nullptr))); }

}  // namespace

CommitWatchView::CommitWatchView(std::ostream& progress, std::ostream& err, CommitWatchLook look)
    : progress_(progress), err_(err), look_(std::move(look)) {
  if (look_.Redraw) frame_.emplace(progress_);
}

void CommitWatchView::Warn(std::vector<std::string> warnings) {
  if (frame_) {
    // Only stored here: body puts them at the top of each later frame.
    warnings_ = std::move(warnings);
    return;
  }
  for (const std::string& warning : warnings) err_ << warning << "\n";
  err_ << std::flush;
}

void CommitWatchView::Polled(const std::vector<domain::PipelineRun>& runs,
                             const std::vector<StatusChange>& changes) {
  if (frame_) {
    frame_->Draw(body(runs) + hint() + "\n");
    return;
  }
  // An empty list brings no changes to write, so this one line tells a reader that the watch is
  // running; toldWaiting_ keeps later polls from repeating it.
  if (runs.empty() && !toldWaiting_) {
    progress_ << body(runs);
    toldWaiting_ = true;
  }
  const std::string time = timeOfDay();
  for (const StatusChange& change : changes) {
    const std::string_view before =
        change.Before.empty() ? std::string_view("-") : std::string_view(change.Before);
    // Index is a position in runs, so both arguments must come from the same update.
    progress_ << views::RenderStatusChange(time, runs[change.Index], before) << "\n";
  }
  progress_ << std::flush;
}

void CommitWatchView::Failed(const std::vector<domain::PipelineRun>& runs, const Error& error,
                             const std::string& retryIn) {
  const std::string failure =
      fmt::format("fetching runs failed: {}; trying again in {}", error.Text(), retryIn);
  if (!frame_) {
    err_ << "warning: " << failure << "\n" << std::flush;
    return;
  }
  // The runs as last seen are drawn again with the failure below them; the next successful poll
  // draws a frame without it.
  frame_->Draw(body(runs) + hint() + "\n" + style::StatusFailure.Render(failure, look_.Color) +
               "\n");
}

void CommitWatchView::Finish(const std::vector<domain::PipelineRun>& runs) {
  // With no runs body would say that it is still waiting, which is no longer true at the end, so
  // empty text is drawn instead.
  if (frame_) frame_->Draw(runs.empty() ? "" : body(runs));
}

std::string CommitWatchView::body(const std::vector<domain::PipelineRun>& runs) const {
  std::string warnings;
  for (const std::string& warning : warnings_) {
    warnings += style::ErrorText.Render(warning, look_.Color) + "\n";
  }
  if (runs.empty()) return warnings + fmt::format("waiting for runs of {}...\n", look_.ShortSha);
  // A frame taller than the window cannot be gone back over: the warnings, the header, the line
  // about stopping, a failure and the line of the summary keep their rows.
  const std::int64_t otherLines = 4 + static_cast<std::int64_t>(warnings_.size());
  // A window of 24 rows with one warning leaves 24 - 5 = 19 rows.
  const std::size_t maxRows =
      look_.Height > otherLines ? static_cast<std::size_t>(look_.Height - otherLines) : 0;
  return warnings +
         views::RenderWatchTable(runs, Now(), look_.Width, frame_ ? maxRows : 0, look_.Color);
}

std::string CommitWatchView::hint() const {
  return style::Dim.Render(fmt::format("Watching the runs of {} every {}; press ctrl+c to stop",
                                       look_.ShortSha, look_.Interval),
                           look_.Color);
}

}  // namespace zelk::commands
