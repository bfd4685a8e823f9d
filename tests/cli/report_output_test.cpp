/*
 * Tests how a pager command is chosen and which way a report's text leaves the program. The choice
 * is checked against a table. The report tests write to string streams and pass in a starter whose
 * pager records into the fixture, so each test can compare what reached the pager with what
 * reached standard output. A report may hold text back, so it has to be finished or destroyed
 * before either side is read.
 */
#include "cli/report_output.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/pager_command.hpp"

namespace zelk::cli {
namespace {

using Command = std::vector<std::string>;

struct PagerCase {
  std::string name;
  // Unset and empty differ here: the cases expect an empty zelkPager to turn paging off, while an
  // empty pager counts as unset and leads to less.
  std::optional<std::string> zelkPager;
  std::optional<std::string> pager;
  bool lessOnPath;
  std::optional<Command> expected;
};

void PrintTo(const PagerCase& c, std::ostream* os) { *os << c.name; }

class PagerCommandTest : public ::testing::TestWithParam<PagerCase> {};

TEST_P(PagerCommandTest, ChoosesAsGitDoes) {
  const PagerCase& c = GetParam();
  EXPECT_EQ(PagerCommand(c.zelkPager, c.pager, c.lessOnPath), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PagerCommandTest,
    ::testing::Values(
        PagerCase{"LessByDefault", std::nullopt, std::nullopt, true, Command{"less", "-FRX"}},
        PagerCase{"NothingWithoutLess", std::nullopt, std::nullopt, false, std::nullopt},
        PagerCase{"PagerSplitAtBlanks", std::nullopt, "most -s", true, Command{"most", "-s"}},
        PagerCase{"AnEmptyPagerIsUnset", std::nullopt, "", true, Command{"less", "-FRX"}},
        PagerCase{"ZelkPagerFirst", "less -R", "more", true, Command{"less", "-R"}},
        PagerCase{"ZelkPagerCatIsOff", "cat", "more", true, std::nullopt},
        PagerCase{"AnEmptyZelkPagerIsOff", "", "more", true, std::nullopt},
        PagerCase{"BlanksOnlyAreOff", "  ", "more", true, std::nullopt}),
    [](const auto& tested) { return tested.param.name; });

// A pager that records what it was handed.
struct SeenByPager {
  // Stays without a value until the starter is called, so it also proves that no pager was even
  // tried.
  std::optional<Command> started;
  std::string text;
  bool waited = false;
};

class RecordingPager final : public platform::Pager {
 public:
  // The pager is handed over as a unique_ptr, out of the test's reach, so what it sees goes into a
  // record that outlives it.
  explicit RecordingPager(SeenByPager& seen) : seen_(seen) {}
  bool Write(std::string_view text) override {
    seen_.text += text;
    return true;
  }
  void Wait() override { seen_.waited = true; }

 private:
  SeenByPager& seen_;
};

class ReportOutputTest : public ::testing::Test {
 protected:
  // A terminal of 5 rows and 20 columns whose pager is "pg".
  IO terminal() {
    // The streams belong to the fixture, so a test can still read out_ after the report that wrote
    // to it is gone.
    return IO{.In = in_,
              .Out = out_,
              .Err = err_,
              .StdoutIsTerminal = true,
              .Columns = 20,
              .Rows = 5,
              .Pager = Command{"pg"}};
  }

  PagerStarter starter(bool starts) {
    return [this, starts](const Command& command) -> Result<std::unique_ptr<platform::Pager>> {
      // Recorded before the failure branch, so a test can tell a pager that failed to start from
      // one that was never asked for.
      seen_.started = command;
      if (!starts) return Fail("pg not found");
      return std::unique_ptr<platform::Pager>(std::make_unique<RecordingPager>(seen_));
    };
  }

  std::istringstream in_;
  std::ostringstream out_;
  std::ostringstream err_;
  SeenByPager seen_;
};

TEST_F(ReportOutputTest, AReportThatFitsIsPrintedWithItsLinesFitted) {
  IO io = terminal();
  {
    ReportOutput report(io, true, ReportOutput::Lines::Fitted, starter(true));
    // The long line arrives in two writes and must be fitted as one. "a line longer than " takes
    // 19 columns and the ellipsis the 20th. Three lines fit the 5 rows, so no pager starts. The
    // block ends before the checks because destroying the report completes its output.
    report.Write("short\na line longer than twenty");
    report.Write(" columns\nend\n");
  }
  EXPECT_EQ(out_.str(), "short\na line longer than …\nend\n");
  EXPECT_FALSE(seen_.started);
}

TEST_F(ReportOutputTest, ATallerReportGoesWholeThroughThePager) {
  IO io = terminal();
  ReportOutput report(io, true, ReportOutput::Lines::Fitted, starter(true));
  for (int i = 0; i < 8; ++i) report.Write("line " + std::to_string(i) + "\n");
  report.Finish();
  EXPECT_EQ(seen_.started, Command{"pg"});
  EXPECT_EQ(seen_.text, "line 0\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\n");
  EXPECT_TRUE(seen_.waited);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ReportOutputTest, APagerThatCannotStartIsNoErrorTheReportIsPrinted) {
  IO io = terminal();
  {
    ReportOutput report(io, true, ReportOutput::Lines::Fitted, starter(false));
    for (int i = 0; i < 8; ++i) report.Write("line\n");
  }
  EXPECT_EQ(seen_.started, Command{"pg"});
  std::string eight;
  for (int i = 0; i < 8; ++i) eight += "line\n";
  EXPECT_EQ(out_.str(), eight);
}

TEST_F(ReportOutputTest, NoPagerWholeLinesAndPipesWriteStraightThrough) {
  const std::string tall = "a line longer than twenty columns\n1\n2\n3\n4\n5\n6\n";
  IO io = terminal();
  // Each report is a temporary, destroyed at the end of its statement, so its output is complete
  // when checked. The text would need both treatments, with 7 lines and a first line of 33
  // columns. The first report turns paging and fitting off; the second asks for both, but its IO
  // is not marked as a terminal.
  ReportOutput(io, false, ReportOutput::Lines::Whole, starter(true)).Write(tall);
  EXPECT_EQ(out_.str(), tall);
  out_.str("");
  IO pipe{.In = in_, .Out = out_, .Err = err_};
  ReportOutput(pipe, true, ReportOutput::Lines::Fitted, starter(true)).Write(tall);
  EXPECT_EQ(out_.str(), tall);
  EXPECT_FALSE(seen_.started);
}

}  // namespace
}  // namespace zelk::cli
