#include "views/table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/styled_text.hpp"

namespace zelk::views {
namespace {

using zelk::testing::kNoColor;

class TableTest : public ::testing::Test {
 protected:
};

TEST_F(TableTest, HeaderAndRowsShareWidthsAndAlignment) {
  const Table table{.columns = {{.title = "Name", .width = 6},
                                {.title = "Runs", .width = 5, .align = Align::Right}},
                    .headerIndent = "  ",
                    .rowIndent = "  "};
  EXPECT_EQ(table.Header(kNoColor), "  Name    Runs");
  EXPECT_EQ(table.Row({"web", "12"}), "  web       12");
  // A value wider than a column that does not truncate pushes the rest right.
  EXPECT_EQ(table.Row({"a-long-name", "1"}), "  a-long-name     1");
}

TEST_F(TableTest, TruncatesOnlyColumnsThatAskForIt) {
  const Table table{
      .columns = {{.title = "A", .width = 6, .truncate = true}, {.title = "B", .width = 3}}};
  EXPECT_EQ(table.Row({"abcdefgh", "wxyz"}), "abc... wxyz");
  // The cut counts bytes and keeps characters whole; the padding counts characters.
  EXPECT_EQ(table.Row({"éééééé", "é"}), "é...   é  ");
}

TEST_F(TableTest, LastValueUnpaddedWhenAsked) {
  Table table{.columns = {{.title = "A", .width = 3}, {.title = "B", .width = 5}}};
  table.padLastValue = false;
  EXPECT_EQ(table.Header(kNoColor), "A   B    ");
  EXPECT_EQ(table.Row({"x", "y"}), "x   y");
}

TEST_F(TableTest, FittedColumnsTakeTheLongestOfTitleAndValues) {
  const Table table{.columns = {{.title = "ID"},
                                {.title = "Repository", .width = 4, .truncate = true},
                                {.title = "Age", .align = Align::Right}}};
  const std::vector<Cells> rows = {{"1", "acme/web", "5m ago"}, {"12345", "x", "1h ago"}};
  const Table fitted = table.FittedTo(rows);
  EXPECT_EQ(fitted.columns[0].width, 5);
  EXPECT_EQ(fitted.columns[1].width, 4);
  EXPECT_EQ(fitted.columns[2].width, 6);
  EXPECT_EQ(fitted.Header(kNoColor), "ID    Repository    Age");
  EXPECT_EQ(fitted.Row(rows[0]), "1     a... 5m ago");
  // Without fitting, a fit column neither pads nor cuts.
  EXPECT_EQ(table.Row(rows[1]), "12345 x    1h ago");
}

// Values written in place, after whatever the text holds, lay out as Row lays them out: cut,
// padded on either side, the last one left unpadded when the table asks.
TEST_F(TableTest, RowWriterAppendsTheRowThatRowMakes) {
  Table table{.columns = {{.title = "Name", .width = 8, .truncate = true},
                          {.title = "Runs", .width = 5, .align = Align::Right},
                          {.title = "Cut", .width = 5, .align = Align::Right, .truncate = true},
                          {.title = "Age", .width = 8}},
              .rowIndent = "  "};
  const std::vector<Cells> rows = {{"a-long-name", "12", "abcdefg", "5m"},
                                   {"日本語", "\x1b[1m7\x1b[0m", "é", "1h ago"},
                                   {"web", "1"},
                                   {}};
  for (const bool padLast : {true, false}) {
    table.padLastValue = padLast;
    for (const Cells& cells : rows) {
      std::string out = "before\n";
      RowWriter row(table, out);
      for (const std::string& value : cells) {
        // A value may be written in several appends.
        const std::size_t half = value.size() / 2;
        row.Next() += value.substr(0, half);
        out += value.substr(half);
      }
      row.End();
      EXPECT_EQ(out, "before\n" + table.Row(cells)) << padLast << " " << cells.size();
    }
  }
  table.padLastValue = true;
  EXPECT_EQ(table.Row(rows[0]), "  a-lon...    12 ab... 5m      ");
}

// Name and Kind give up width, Kind leaving before Size when even their minimums do not fit;
// Id never changes.
Table fittingTable() {
  return Table{
      .columns = {{.title = "Id", .width = 4},
                  {.title = "Name", .width = 12, .truncate = true, .minWidth = 6},
                  {.title = "Kind", .width = 8, .truncate = true, .minWidth = 5, .leaveRank = 2},
                  {.title = "Size", .width = 5, .align = Align::Right, .leaveRank = 1}},
      .rowIndent = " "};
}

struct FitCase {
  std::string name;
  std::int64_t width;
  std::string header;
  std::string row;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class TableFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(TableFitTest, NarrowsNamesThenLeavesColumnsByRank) {
  const FitCase& c = GetParam();
  const Table fitted = fittingTable().FitTo(c.width);
  EXPECT_EQ(fitted.Header(kNoColor), c.header);
  EXPECT_EQ(fitted.Row({"7", "a-long-package-name", "library", "120"}), c.row);
  if (c.width != kAnyWidth) {
    EXPECT_LE(static_cast<std::int64_t>(c.row.size()), c.width);
    EXPECT_LE(fitted.LineWidth(), c.width);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, TableFitTest,
    ::testing::Values(
        // 1 + 4 + 12 + 8 + 5 + 3 blanks = 33: the layout as described, a name cut at 12.
        FitCase{"AnyWidth", kAnyWidth, "Id   Name         Kind      Size",
                " 7    a-long-pa... library    120"},
        FitCase{"ExactlyWide", 33, "Id   Name         Kind      Size",
                " 7    a-long-pa... library    120"},
        // The flexible columns give up width in proportion to the width they are described
        // with.
        FitCase{"FourShort", 29, "Id   Name       Kind    Size", " 7    a-long-... lib...   120"},
        FitCase{"SevenShort", 26, "Id   Name     Kind   Size", " 7    a-lon... li...   120"},
        // Both at their minimum, every column fits in 24; below that Kind leaves and Name
        // takes back what room it can.
        FitCase{"AllAtTheirMinimum", 24, "Id   Name   Kind   Size", " 7    a-l... li...   120"},
        FitCase{"KindLeaves", 23, "Id   Name         Size", " 7    a-long-p...   120"},
        FitCase{"SizeLeavesToo", 12, "Id   Name  ", " 7    a-l..."}),
    [](const auto& tested) { return tested.param.name; });

TEST(TableFit, WideViewWidensNamesToTheirLongestValueWhereTheyFit) {
  const std::vector<Cells> rows = {{"7", "a-long-package-name", "library", "120"}};
  EXPECT_EQ(fittingTable().Fit({.Width = 100, .Wide = true}, rows).Row(rows[0]),
            " 7    a-long-package-name library    120");
  EXPECT_EQ(fittingTable().Fit({.Width = kAnyWidth, .Wide = true}, rows).Row(rows[0]),
            " 7    a-long-package-name library    120");
  // Not room for all of it: the name is cut to what the room leaves.
  EXPECT_EQ(fittingTable().Fit({.Width = 36, .Wide = true}, rows).Row(rows[0]),
            " 7    a-long-packag... library   120");
}

// A hidden column leaves no blank behind, wherever it is, and the row's last shown value is
// the one left unpadded.
TEST(TableFit, HiddenColumnsLeaveNoTrace) {
  Table table{.columns = {{.title = "A", .width = 3},
                          {.title = "B", .width = 3, .hidden = true},
                          {.title = "C", .width = 3},
                          {.title = "D", .width = 3, .hidden = true}},
              .padLastValue = false};
  EXPECT_EQ(table.Header(kNoColor), "A   C  ");
  EXPECT_EQ(table.Row({"a", "b", "c", "d"}), "a   c");
  table.columns[0].hidden = true;
  EXPECT_EQ(table.Row({"a", "b", "c", "d"}), "c");
}

TEST(TableColour, TitlesTakeTheTableStyleAndRowsStayPlain) {
  constexpr bool color = true;
  const Table table{.columns = {{.title = "A", .width = 2}}, .rowIndent = " "};
  EXPECT_EQ(table.Header(color), kColumnTitles.Render("A ", color));
  EXPECT_NE(table.Header(color), "A ");
  EXPECT_EQ(table.Row({"x"}), " x ");
}

}  // namespace
}  // namespace zelk::views
