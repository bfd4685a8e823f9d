#include "views/table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "style/styled_text.hpp"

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

TEST(TableColour, TitlesTakeTheTableStyleAndRowsStayPlain) {
  constexpr bool color = true;
  const Table table{.columns = {{.title = "A", .width = 2}}, .rowIndent = " "};
  EXPECT_EQ(table.Header(color), kColumnTitles.Render("A ", color));
  EXPECT_NE(table.Header(color), "A ");
  EXPECT_EQ(table.Row({"x"}), " x ");
}

}  // namespace
}  // namespace zelk::views
