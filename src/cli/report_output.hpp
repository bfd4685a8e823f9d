// Where a one-shot report is written. In a pipe or a file, straight to the output, unchanged.
// On a terminal each line is fitted to its width (a line too long ends in "…"), and a report
// taller than the window goes through the pager, which gets the report as it is written: the
// first window's worth is held back only until it is clear the report is taller.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cli/io.hpp"
#include "core/error.hpp"
#include "platform/pager.hpp"

namespace zelk::cli {

// --no-pager, on the commands whose report may be paged.
void AddNoPagerFlag(CLI::App& app, bool& noPager);

using PagerStarter =
    std::function<Result<std::unique_ptr<platform::Pager>>(const std::vector<std::string>&)>;

class ReportOutput {
 public:
  // Whether lines are fitted to the terminal's width: the runs table of --wide is shown whole,
  // for copying from.
  enum class Lines : std::uint8_t { Fitted, Whole };

  // `paged` false (--no-pager, --json) writes directly. A pager that cannot be started is no
  // error: the report is then written directly.
  ReportOutput(IO& io, bool paged, Lines lines = Lines::Fitted,
               PagerStarter startPager = platform::Pager::Start);
  // Finish, if the caller has not.
  ~ReportOutput();
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;

  void Write(std::string_view text);
  // Writes what is held back and, with a pager, waits until the user leaves it.
  void Finish();

 private:
  // Text whose lines are fitted, on to the pager or the output.
  void pass(std::string_view text);
  void startPagerIfTaller();

  IO& io_;
  std::int64_t columns_;
  PagerStarter startPager_;
  // A line not yet ended: it is fitted once it is whole.
  std::string partialLine_;
  // Held while it is not yet clear that the report is taller than the window.
  bool deciding_;
  std::string held_;
  std::int64_t heldLines_ = 0;
  std::unique_ptr<platform::Pager> pager_;
  bool finished_ = false;
};

}  // namespace zelk::cli
