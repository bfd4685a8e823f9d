/*
 * Checks how the width for fitting a report follows from three inputs: whether the output is a
 * terminal, the text of a COLUMNS override and the size the terminal gave. One equality check runs
 * over a table of cases, in which 0 means that lines are not fitted.
 */
#include "cli/report_columns.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelk::cli {
namespace {

struct ColumnsCase {
  std::string name;
  bool terminal;
  std::optional<std::string> columnsVariable;
  std::optional<int> terminalColumns;
  std::int64_t expected;
};

void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

class ReportColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(ReportColumnsTest, TerminalWidthWithCOLUMNSOverridingIt) {
  const ColumnsCase& c = GetParam();
  EXPECT_EQ(ReportColumns(c.terminal, c.columnsVariable, c.terminalColumns), c.expected);
}

// The first case offers both "60" and 80 and still expects 0, so the terminal flag outranks either
// width. An override that is not wholly a positive number, such as "90x" or "-40", falls back to
// the terminal's 80, not to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportColumnsTest,
    ::testing::Values(ColumnsCase{"APipeIsNeverFitted", false, "60", 80, 0},
                      ColumnsCase{"TheTerminalsWidth", true, std::nullopt, 80, 80},
                      ColumnsCase{"COLUMNSOverridesIt", true, "132", 80, 132},
                      ColumnsCase{"ANonNumberIsIgnored", true, "wide", 80, 80},
                      ColumnsCase{"TrailingTextIsIgnored", true, "90x", 80, 80},
                      ColumnsCase{"ZeroIsIgnored", true, "0", 80, 80},
                      ColumnsCase{"NegativeIsIgnored", true, "-40", 80, 80},
                      ColumnsCase{"NoSizeAtAll", true, std::nullopt, std::nullopt, 0}),
    [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace zelk::cli
