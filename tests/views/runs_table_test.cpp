/*
 * Pins the text of the run table, the single-run detail view and the summary line, largely by
 * comparing whole strings, so that even a changed blank fails. The tests build runs with
 * RunBuilder, set further fields directly where needed, and render against kNow instead of the
 * clock, so an age such as "5m ago" stays the same. Exact layouts come first; the width, colour
 * and piecewise tests then compare their output with the plain or whole table where they can,
 * instead of spelling it out again.
 */
#include "views/runs_table.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "style/width.hpp"
#include "support/run_builder.hpp"
#include "support/styled_text.hpp"

namespace zelk::views {
namespace {

using namespace std::chrono_literals;
using zelk::testing::kNoColor;
using zelk::testing::kNow;
using zelk::testing::RunBuilder;
using zelk::testing::StripEscapes;

// Splits as std::getline does: blank lines inside the text are kept, but a final newline adds no
// element. A line count therefore cannot show whether the text ends in a newline; that has to be
// checked on the text itself.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class RunsTableTest : public ::testing::Test {
 protected:
};

// The second run holds values with no normal form: a time that does not parse and a duration of 0
// both print as "-", and "azure-devops" shows its first four characters where gitlab has the label
// GL. 61'500 ms prints as 1m 1s, the half second dropped. The header is padded to its full 93
// columns, while a row stops after its last value.
TEST_F(RunsTableTest, LaysOutHeaderAndRowsExactly) {
  domain::PipelineRun run =
      RunBuilder().Repository("acme/web").Status("success").UpdatedAgo(5min).DurationMs(61'500);
  run.Provider = "gitlab";
  run.Pipeline = "deploy";
  run.Branch = "feature/login";
  domain::PipelineRun broken =
      RunBuilder().Repository("acme/api").Status("pending").UpdatedAt("not a time").DurationMs(0);
  broken.Provider = "azure-devops";
  EXPECT_EQ(
      RenderRunsTable(std::vector<domain::PipelineRun>{run, broken}, 0, kNow, kNoColor),
      "St  Src  Repository                Pipeline             Branch          Duration   Age      "
      " \n"
      " ✓   GL   acme/web                  deploy               feature/login   1m 1s      5m ago\n"
      " ⋯   azur acme/api                  build                main            -          -");
}

TEST_F(RunsTableTest, EmptyListHasNoHeader) {
  EXPECT_EQ(RenderRunsTable({}, 0, kNow, kNoColor), "No pipeline runs found");
}

TEST_F(RunsTableTest, LimitShowsTheFirstRowsAndCountsTheRest) {
  std::vector<domain::PipelineRun> runs;
  for (int i = 0; i < 5; ++i)
    runs.push_back(RunBuilder().Repository("repo" + std::to_string(i)).Status("success"));
  // Four lines are the header, two rows and the closing line, which counts 5 - 2 = 3 runs left
  // out.
  std::string limited = RenderRunsTable(runs, 2, kNow, kNoColor);
  auto shown = lines(limited);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NE(shown[1].find("repo0"), std::string::npos);
  EXPECT_NE(shown[2].find("repo1"), std::string::npos);
  EXPECT_EQ(shown[3], "... and 3 more runs");
  // Zero and negative limits mean no limit, and 5 and 9 are not below the number of runs, so each
  // gives a header plus five rows.
  for (std::int64_t limit : {0, -1, 5, 9}) {
    std::string all = RenderRunsTable(runs, limit, kNow, kNoColor);
    EXPECT_EQ(lines(all).size(), 6u) << limit;
    EXPECT_EQ(all.find("more runs"), std::string::npos) << limit;
    EXPECT_NE(all.back(), '\n');
  }
}

TEST_F(RunsTableTest, TruncatesLongNamesInTheirColumns) {
  // Each name is one character too long for its column and loses four to make room for the dots:
  // 26 becomes 22 + 3 = 25, 21 becomes 17 + 3 = 20, and 16 becomes 12 + 3 = 15.
  domain::PipelineRun run = RunBuilder().Repository(std::string(26, 'r')).Status("success");
  run.Pipeline = std::string(21, 'p');
  run.Branch = std::string(16, 'b');
  std::string row = RunsTableRow(run, kNow, kNoColor);
  EXPECT_NE(row.find(std::string(22, 'r') + "... " + std::string(17, 'p') + "... " +
                     std::string(12, 'b') + "... "),
            std::string::npos)
      << row;
  // Exactly as long as its column, the name must stay whole.
  run.Repository = std::string(25, 'r');
  EXPECT_NE(RunsTableRow(run, kNow, kNoColor).find(" " + std::string(25, 'r') + " "),
            std::string::npos);
}

class RunsTableWidthTest : public ::testing::TestWithParam<std::int64_t> {};

// Fitted to a window, every line fits and every row still ends with the run's age; where the
// window holds the full layout (93 columns) the table is the full layout, byte for byte.
TEST_P(RunsTableWidthTest, FitsTheWidthAndKeepsTheAge) {
  const std::int64_t width = GetParam();
  std::vector<domain::PipelineRun> runs;
  // The names are 27, 25 and 28 characters long against full columns of 25, 20 and 15, so they are
  // cut even in the widest window. Ages of 5 to 8 minutes tell the rows apart.
  for (int i = 0; i < 4; ++i) {
    runs.push_back(RunBuilder(std::to_string(i))
                       .Repository("acme/payments-service-api-" + std::to_string(i))
                       .Branch("feature/a-rather-long-branch")
                       .Status("success")
                       .UpdatedAgo(std::chrono::minutes(5 + i))
                       .DurationMs(3'725'000));
    runs.back().Pipeline = "integration-tests-nightly";
  }
  for (const bool color : {false, true}) {
    const std::string table = RenderRunsTable(runs, 0, kNow, color, width);
    const std::vector<std::string> rows = lines(table);
    ASSERT_EQ(rows.size(), 5u);
    for (const std::string& line : rows) EXPECT_LE(style::DisplayWidth(line), width) << line;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      // Row 1 is the run aged 5 minutes, hence 4 + i. The leading blank in the expected text shows
      // that the age is neither cut nor joined to the column before it.
      EXPECT_TRUE(StripEscapes(rows[i]).ends_with(fmt::format(" {}m ago", 4 + i))) << rows[i];
      // The repository column gets as narrow as 13 at width 60, which leaves ten characters before
      // the dots, enough for these eight.
      EXPECT_NE(rows[i].find("acme/pay"), std::string::npos) << rows[i];
    }
    if (width >= 93) {
      EXPECT_EQ(table, RenderRunsTable(runs, 0, kNow, color));
    }
  }
}

// 92 and 93 lie on either side of the full layout: the last width that must give something up and
// the first that need not.
INSTANTIATE_TEST_SUITE_P(Widths, RunsTableWidthTest,
                         ::testing::Values(30, 40, 60, 80, 92, 93, 100, 120, 200));

// The full name columns are 25, 20 and 15 wide. A window of 80 is 13 columns short of 93, so they
// shrink to 20, 16 and 11, giving up 5 + 4 + 4.
TEST(RunsTableFit, ColumnsLeaveInOrderAsTheWindowNarrows) {
  const domain::PipelineRun run = RunBuilder().Repository("acme/web").Status("success");
  const auto header = [&](std::int64_t width) {
    return lines(
        RenderRunsTable(std::vector<domain::PipelineRun>{run}, 0, kNow, kNoColor, width))[0];
  };
  // The names give up width in proportion; then the provider label, the branch, the pipeline
  // and the duration leave.
  EXPECT_EQ(header(80),
            "St  Src  Repository           Pipeline         Branch      Duration   Age       ");
  EXPECT_EQ(header(60), "St  Repository    Pipeline    Branch   Duration   Age       ");
  EXPECT_EQ(header(50), "St  Repository    Pipeline   Duration   Age       ");
  // A column that leaves frees room for those that stay: the repository is 13 wide at 50, 14 here
  // and 15 at 30.
  EXPECT_EQ(header(40), "St  Repository     Duration   Age       ");
  EXPECT_EQ(header(30), "St  Repository      Age       ");
}

// Stripped of its escape sequences, the coloured text must be the plain text exactly: fills
// count visible characters only, so every column starts where it does without colour.
TEST(RunsTableColour, LinesUpExactlyAsWithoutColour) {
  std::vector<domain::PipelineRun> runs = {RunBuilder().Repository("acme/web").Status("success"),
                                           RunBuilder().Repository("acme/api").Status("failure"),
                                           RunBuilder().Repository("x").Status("weird")};
  runs[1].Provider = "jenkins";
  runs[2].Provider = "buildkite";
  std::string plain;
  std::string plainDetail;
  {
    constexpr bool color = false;
    plain = RenderRunsTable(runs, 2, kNow, color);
    plainDetail = RenderRunDetail(runs[0], kNow, color);
  }
  constexpr bool color = true;
  std::string coloured = RenderRunsTable(runs, 2, kNow, color);
  // Without this check the comparison of stripped text would also pass if colour had no effect.
  EXPECT_NE(coloured, plain);
  EXPECT_EQ(StripEscapes(coloured), plain);
  EXPECT_EQ(StripEscapes(RenderRunDetail(runs[0], kNow, color)), plainDetail);
}

// A table handed on in pieces is the table, byte for byte: no row lost, doubled or split
// differently at a piece's edge, the header, the empty form and the line of runs not shown
// included. A long one comes in several pieces, none of them the whole table.
TEST(RunsTablePieces, JoinIntoTheWholeTable) {
  const std::vector<std::string> statuses = {"success", "failure", "running", "queued", "odd"};
  const std::vector<std::string> providers = {"github", "gitlab", "azure-devops",
                                              "日本語プロバイダ"};
  std::vector<domain::PipelineRun> many;
  for (int i = 0; i < 3000; ++i) {
    const auto n = static_cast<std::size_t>(i);
    many.push_back(RunBuilder(std::to_string(i))
                       .Repository(fmt::format("acme/repository-{}{}", i, std::string(n % 12, 'x')))
                       .Branch(i % 7 == 0 ? "feature/日本語のブランチ" : "main")
                       .Status(statuses[n % statuses.size()])
                       .Provider(providers[n % providers.size()])
                       .UpdatedAgo(std::chrono::minutes(i))
                       .DurationMs(std::int64_t{i} * 1'234));
  }
  const std::vector<domain::PipelineRun> few(many.begin(), many.begin() + 3);
  struct Case {
    const std::vector<domain::PipelineRun>* runs;
    std::int64_t limit;
  };
  const std::vector<domain::PipelineRun> none;
  for (const bool color : {false, true}) {
    for (const Case& c : {Case{&many, 0}, Case{&many, 2'500}, Case{&few, 0}, Case{&none, 0}}) {
      const std::string whole = RenderRunsTable(*c.runs, c.limit, kNow, color);
      std::vector<std::string> pieces;
      // The view does not own its bytes, so each piece is copied before the callback returns.
      RenderRunsTable(*c.runs, c.limit, kNow, color,
                      [&](std::string_view piece) { pieces.emplace_back(piece); });
      std::string joined;
      for (const std::string& piece : pieces) joined += piece;
      EXPECT_EQ(joined, whole) << c.runs->size() << " runs, limit " << c.limit;
      // Short and empty lists may arrive in one piece. For the long one, the bound of half the
      // table also rules out sending nearly everything at once beside a few tiny pieces.
      if (c.runs == &many) {
        EXPECT_GT(pieces.size(), 2u);
        for (const std::string& piece : pieces) EXPECT_LT(piece.size(), whole.size() / 2);
      }
    }
  }
}

// Too narrow for the full line, the summary keeps every figure it shows whole: the compact
// form, then without the middle counts, the total and the rate last to go.
TEST(RunsSummary, FitsItsWidthWithFiguresWhole) {
  // With these counts the full line takes 82 columns, just too many for 80. The compact form takes
  // 48, then 35 without the running count, 26 without the ok count too, and 14 with total and rate
  // alone, so each narrower width below needs the next form.
  const RunCounts counts{.Total = 653, .Running = 15, .Succeeded = 544, .Failed = 75, .Rate = 87};
  EXPECT_EQ(RenderSummaryFor(counts, kAnyWidth), RenderSummary(counts));
  EXPECT_EQ(RenderSummaryFor(counts, 200), RenderSummary(counts));
  EXPECT_EQ(RenderSummaryFor(counts, 80), "653 runs │ 15 running │ 544 ok │ 75 failed │ 87%");
  EXPECT_EQ(RenderSummaryFor(counts, 40), "653 runs │ 544 ok │ 75 failed │ 87%");
  EXPECT_EQ(RenderSummaryFor(counts, 30), "653 runs │ 75 failed │ 87%");
  EXPECT_EQ(RenderSummaryFor(counts, 15), "653 runs │ 87%");
  EXPECT_EQ(RenderSummaryFor(counts, 10), "653 runs …");
}

TEST(RunsSummary, CountsAndRate) {
  auto runsWith = [](const std::vector<std::string>& statuses) {
    std::vector<domain::PipelineRun> runs;
    for (const auto& s : statuses) runs.push_back(RunBuilder().Repository("r").Status(s));
    return runs;
  };
  EXPECT_EQ(RenderSummary(std::vector<domain::PipelineRun>{}),
            "Total: 0  │  Running: 0  │  Succeeded: 0  │  Failed: 0  │  Success rate: 0%");
  // The rate is successes over successes plus failures, 1 / 3 here; cancelled, queued and pending
  // runs count in the total alone. So does "Success", because statuses are matched by case.
  // Fractions are dropped, not rounded: 2 / 3 gives 66%.
  EXPECT_EQ(RenderSummary(runsWith({"success", "failure", "failure", "running", "queued",
                                    "cancelled", "pending", "Success"})),
            "Total: 8  │  Running: 1  │  Succeeded: 1  │  Failed: 2  │  Success rate: 33%");
  EXPECT_EQ(RenderSummary(runsWith({"success", "success", "failure"})),
            "Total: 3  │  Running: 0  │  Succeeded: 2  │  Failed: 1  │  Success rate: 66%");
  // With nothing succeeded or failed the divisor would be 0, and the rate is given as 0%.
  EXPECT_EQ(RenderSummary(runsWith({"running", "queued"})),
            "Total: 2  │  Running: 1  │  Succeeded: 0  │  Failed: 0  │  Success rate: 0%");
}

// Commit and CommitSha differ on purpose of the tests below: the detail view must print the full
// hash, not "short". Pipeline, branch and provider come from the builder's defaults.
domain::PipelineRun detailedRun() {
  domain::PipelineRun run =
      RunBuilder().Repository("acme/web").Status("pending").UpdatedAgo(2h).DurationMs(3'600'000);
  run.Commit = "short";
  run.CommitSha = "0123456789abcdef0123456789abcdef01234567";
  run.Trigger = "push";
  run.URL = "https://ci.example/acme/web/101";
  return run;
}

TEST_F(RunsTableTest, DetailListsEveryFieldAndTheJobs) {
  domain::PipelineRun run = detailedRun();
  run.Jobs = {{.Name = "lint", .Status = "success"}, {.Name = "test", .Status = "failure"}};
  EXPECT_EQ(RenderRunDetail(run, kNow, kNoColor),
            "  ⋯ build\n"
            "\n"
            "  Repository:    acme/web\n"
            "  Branch:        main\n"
            "  Commit:        0123456789abcdef0123456789abcdef01234567\n"
            "  Trigger:       push\n"
            "  Status:        pending\n"
            "  Duration:      1h 0m\n"
            "  Age:           2h ago\n"
            "  Provider:      github\n"
            "  URL:           https://ci.example/acme/web/101\n"
            "\n"
            "  Jobs\n"
            "    ✓ lint\n"
            "    ✗ test\n");
}

// Without jobs, the blank line and the "Jobs" heading are left out too, so the URL line is the
// last.
TEST_F(RunsTableTest, DetailWithoutJobsEndsWithTheUrlLineAndShowsEmptyValues) {
  domain::PipelineRun run = detailedRun();
  run.Trigger = "";
  run.UpdatedAt = "";
  run.DurationMs = 0;
  std::string detail = RenderRunDetail(run, kNow, kNoColor);
  EXPECT_NE(detail.find("  Trigger:       \n"), std::string::npos);
  EXPECT_NE(detail.find("  Duration:      -\n  Age:           -\n"), std::string::npos);
  EXPECT_TRUE(detail.ends_with("  URL:           https://ci.example/acme/web/101\n")) << detail;
}

}  // namespace
}  // namespace zelk::views
