// The dashboard drawn through the frame writer onto a narrow terminal: the table is fitted to
// it, and what the user sees at the edge is a true prefix of each line, never a wrapped tail
// or a character written over the last column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dashboard_fixture.hpp"
#include "support/virtual_screen.hpp"
#include "term/frame_writer.hpp"

namespace zelk::dashboard::testing {
namespace {

struct ClipCase {
  std::string name;
  int columns;
  std::string runRow;
  std::string statusBar;
};

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }

class ClippingTest : public DashboardTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClippingTest, LinesEndAtTheWindowsEdge) {
  const ClipCase& c = GetParam();
  constexpr int kRows = 24;
  domain::PipelineRun run =
      RunBuilder("1").Status("success").UpdatedAgo(5min).Repository("acme/payments-service-api");
  run.Pipeline = "integration-tests";
  run.Branch = "ab日本";
  const Model model = feed(readyModel(c.columns, kRows), {fetched({run})});

  zelk::testing::VirtualScreen screen(kRows, c.columns);
  term::FrameWriter writer;
  screen.Write(writer.Frame(model.View(kNow, kNoColor), c.columns, kRows));

  const std::vector<std::string> rows = screen.Rows();
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[7], c.runRow);
  EXPECT_EQ(rows[8], "") << "nothing wrapped onto the blank line above the status bar";
  EXPECT_EQ(rows[9], c.statusBar);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, ClippingTest,
    ::testing::Values(
        // At 60 columns the provider label leaves and the names are cut to make room for the
        // age.
        ClipCase{"Sixty", 60, " ✓   acme/payme... integrat... ab日本     1m 30s     5m ago",
                 "⟳ 15s    1:dora  2:costs  3:perf  i:insights  q:quit  ?:help"},
        // At 80 the names give up width so that the duration and the age fit.
        ClipCase{
            "Eighty", 80,
            " ✓   GH   acme/payments-ser... integration-t... ab日本        1m 30s     5m ago",
            "⟳ 15s       n:notifications  1:dora  2:costs  3:perf  i:insights  q:quit  ?:help"}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace zelk::dashboard::testing
