#include "style/width.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelk::style {
namespace {

struct MeasureCase {
  std::string name;
  std::string text;
  std::int64_t displayWidth;
  std::int64_t visibleLength;
};

class MeasureTest : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureTest, CountsColumnsAndCodePoints) {
  const MeasureCase& c = GetParam();
  EXPECT_EQ(DisplayWidth(c.text), c.displayWidth);
  EXPECT_EQ(VisibleLength(c.text), c.visibleLength);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeasureTest,
    ::testing::Values(MeasureCase{"Empty", "", 0, 0}, MeasureCase{"Ascii", "abc", 3, 3},
                      MeasureCase{"Sgr", "\x1b[1;38;5;208mGL\x1b[0m", 2, 2},
                      MeasureCase{"SymbolsOneColumn", "⟳ ✓", 3, 3},
                      MeasureCase{"WideCharacters", "日本", 4, 2},
                      MeasureCase{"CombiningMark", "e\xcc\x81", 1, 2},
                      MeasureCase{"WidestLine", "ab\nabcd\nc", 4, 9},
                      MeasureCase{"OscHyperlink", "\x1b]8;;http://x\x07link\x1b]8;;\x07", 4, 4},
                      MeasureCase{"CutOffEscape", "ab\x1b[38;5", 2, 2},
                      MeasureCase{"InvalidByte", "a\xff", 2, 2},
                      // Long texts, measured eight bytes at a time: whatever is not printable
                      // ASCII must be noticed in a first word, a later word and the tail.
                      MeasureCase{"LongAscii", "release/2026-12 ~#42", 20, 20},
                      MeasureCase{"SgrInFirstWord", "ab\x1b[1mcdefghij", 10, 10},
                      MeasureCase{"SgrInLaterWord", "abcdefgh\x1b[1mijklmnop\x1b[0m", 16, 16},
                      MeasureCase{"WideInTail", "abcdefghij日", 12, 11},
                      MeasureCase{"LineBreakInLaterWord", "abcdefghij\nabcdefg", 10, 18}),
    [](const auto& param) { return param.param.name; });

TEST(Pad, FillsByVisibleLengthAndNeverCuts) {
  const std::string styled = "\x1b[32m✓\x1b[0m";
  struct Case {
    std::string text;
    std::int64_t width;
    std::string right;
    std::string left;
  } cases[] = {
      {"ab", 5, "ab   ", "   ab"},
      {"abcdef", 3, "abcdef", "abcdef"},
      {"", 2, "  ", "  "},
      {"ab", -1, "ab", "ab"},
      {styled, 3, styled + "  ", "  " + styled},
      {"日本", 3, "日本 ", " 日本"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadRight(c.text, c.width), c.right) << c.text;
    EXPECT_EQ(PadLeft(c.text, c.width), c.left) << c.text;
  }
}

// A sequence cut off at the end would take the blanks that follow it as its own bytes, and
// the padded text would come out short.
TEST(Pad, RightPaddingIsNotSwallowedByAnUnterminatedEscape) {
  for (const std::string text : {"ab\x1b[", "ab\x1b[38;5", "ab\x1b", "ab\x1b]8;;http://x"}) {
    const std::string padded = PadRight(text, 6);
    EXPECT_EQ(VisibleLength(padded), 6) << padded;
    EXPECT_EQ(padded, "ab    ") << padded;
  }
}

// In place, only what follows the start is measured and padded: whatever the row holds
// before it (wide characters, escape sequences, a sequence left open) counts for nothing.
TEST(Pad, InPlaceFormsPadOnlyWhatFollowsTheStart) {
  struct Case {
    std::string before;
    std::string text;
    std::int64_t width;
  } cases[] = {
      {"", "ab", 5},
      {"日本語 ", "ab", 5},
      {"\x1b[1mx\x1b[0m ", "\x1b[32m✓\x1b[0m", 3},
      {"\x1b[38;5", "ab", 4},
      {"abcdefgh", "", 2},
      {"é ", "abcdef", 3},
      {"xy", "ab\x1b[38;5", 6},
  };
  for (const Case& c : cases) {
    std::string right = c.before + c.text;
    PadRightFrom(right, c.before.size(), c.width);
    EXPECT_EQ(right, c.before + PadRight(c.text, c.width)) << c.before << "|" << c.text;
    std::string left = c.before + c.text;
    PadLeftFrom(left, c.before.size(), c.width);
    EXPECT_EQ(left, c.before + PadLeft(c.text, c.width)) << c.before << "|" << c.text;
  }
}

// A line cut to a width ends in "…" in its last column, so that no cut passes for a whole
// value; one that fits, and any line at width 0, comes back as it was.
TEST(FitLine, CutsWithAnEllipsisInTheLastColumn) {
  EXPECT_EQ(FitLine("Success rate: 87%", 17), "Success rate: 87%");
  EXPECT_EQ(FitLine("Success rate: 87%", 15), "Success rate: …");
  EXPECT_EQ(FitLine("Success rate: 87%", 0), "Success rate: 87%");
  EXPECT_EQ(FitLine("日本語", 4), "日…");
  EXPECT_EQ(FitLine("abc", 1), "…");
  // Escape sequences take no columns and are kept, so attributes are still switched off.
  EXPECT_EQ(FitLine("\x1b[1mabcdef\x1b[0m", 4), "\x1b[1mabc\x1b[0m…");
  EXPECT_EQ(FitLines("short\na longer line\n", 6), "short\na lon…\n");
}

TEST(JoinVertical, StacksBlocksWithEmptyBlocksAsEmptyLines) {
  EXPECT_EQ(JoinVertical({}), "");
  EXPECT_EQ(JoinVertical({"a"}), "a");
  EXPECT_EQ(JoinVertical({"head\nbox", "", "body", "", "bar"}), "head\nbox\n\nbody\n\nbar");
}

}  // namespace
}  // namespace zelk::style
