/*
 * Sends report text through two stages: Write gathers whole lines and fits them when there is a
 * width, and pass hands the result to the pager, to the output, or to held_ while the choice
 * between them is open. Reaching the window's row count settles that choice; a shorter report is
 * written directly by Finish.
 */
#include "cli/report_output.hpp"

#include <algorithm>

#include "cli/background.hpp"
#include "style/width.hpp"

namespace zelk::cli {

void AddNoPagerFlag(CLI::App& app, bool& noPager) {
  app.add_flag("--no-pager", noPager, "Print a long report directly instead of through a pager");
}

ReportOutput::ReportOutput(IO& io, bool paged, Lines lines, PagerStarter startPager)
    : io_(io),
      columns_(lines == Lines::Fitted ? io.Columns : 0),
      startPager_(std::move(startPager)),
      deciding_(paged && io.Pager.has_value() && io.Rows > 0) {
  LearnBackground(io);
}

ReportOutput::~ReportOutput() { Finish(); }

void ReportOutput::Write(std::string_view text) {
  if (columns_ <= 0) {
    pass(text);
    return;
  }
  // Only whole lines can be fitted; the rest waits for its line break.
  const std::size_t lastBreak = text.rfind('\n');
  if (lastBreak == std::string_view::npos) {
    partialLine_ += text;
    return;
  }
  // With "ab" waiting, "c\nde" completes "abc\n" and leaves "de" to wait in turn.
  partialLine_ += text.substr(0, lastBreak + 1);
  pass(style::FitLines(partialLine_, columns_));
  partialLine_.assign(text.substr(lastBreak + 1));
}

void ReportOutput::Finish() {
  if (finished_) return;
  finished_ = true;
  // Comes before held_ is written, because pass may still add this last line to it.
  if (!partialLine_.empty()) pass(style::FitLines(partialLine_, columns_));
  partialLine_.clear();
  if (deciding_) io_.Out << held_;
  held_.clear();
  if (pager_) pager_->Wait();
}

void ReportOutput::pass(std::string_view text) {
  if (pager_) {
    pager_->Write(text);
    return;
  }
  if (!deciding_) {
    io_.Out << text;
    return;
  }
  held_ += text;
  heldLines_ += std::count(text.begin(), text.end(), '\n');
  startPagerIfTaller();
}

void ReportOutput::startPagerIfTaller() {
  // With as many lines as the window has rows, the prompt after it would push the first out.
  if (heldLines_ < io_.Rows) return;
  deciding_ = false;
  auto pager = startPager_(*io_.Pager);
  if (pager) {
    // Earlier output still in the stream's buffer could otherwise appear after the pager's.
    io_.Out.flush();
    pager_ = std::move(*pager);
    pager_->Write(held_);
  } else {
    io_.Out << held_;
  }
  held_.clear();
}

}  // namespace zelk::cli
