/*
 * Pins the exact bytes that Style::Render produces. One table covers the palette's named styles
 * with colour on and off, and the remaining tests take up one rule at a time: colour codes, line
 * handling, nested styles, tabs, wrapping, filling, padding and the header box. Colour is passed
 * to each Render call, so these tests switch no global colour setting.
 */
#include "style/style.hpp"

#include <gtest/gtest.h>

#include <string>

#include "style/palette.hpp"
#include "style/width.hpp"
#include "support/styled_text.hpp"

namespace zelk::style {
namespace {

// The name serves as the test's name too, so it must be unique and free of blanks and punctuation.
struct PaletteCase {
  std::string name;
  Style style;
  std::string coloured;  // Render("x") with colour on
};

class PaletteTest : public ::testing::TestWithParam<PaletteCase> {};

// The plain expectation is the coloured one with its escapes stripped, so turning colour off may
// remove codes but not alter layout: the header keeps its box and DetailLabel its trailing blanks.
TEST_P(PaletteTest, RendersItsLookWithColourAndPlainWithout) {
  const PaletteCase& c = GetParam();
  {
    constexpr bool color = true;
    EXPECT_EQ(c.style.Render("x", color), c.coloured);
  }
  constexpr bool color = false;
  EXPECT_EQ(c.style.Render("x", color), zelk::testing::StripEscapes(c.coloured));
}

// DetailValue sets no attribute and so gets no codes at all, not even a reset. In Header the
// border and the padded title are styled in separate runs, and only the title is bold.
INSTANTIATE_TEST_SUITE_P(
    Table, PaletteTest,
    ::testing::Values(PaletteCase{"StatusRunning", StatusRunning, "\x1b[33mx\x1b[0m"},
                      PaletteCase{"StatusSuccess", StatusSuccess, "\x1b[32mx\x1b[0m"},
                      PaletteCase{"StatusFailure", StatusFailure, "\x1b[31mx\x1b[0m"},
                      PaletteCase{"StatusCancelled", StatusCancelled, "\x1b[33mx\x1b[0m"},
                      PaletteCase{"StatusQueued", StatusQueued, "\x1b[36mx\x1b[0m"},
                      PaletteCase{"StatusUnknown", StatusUnknown, "\x1b[90mx\x1b[0m"},
                      PaletteCase{"Header", Header,
                                  "\x1b[94m╔═══╗\x1b[0m\n"
                                  "\x1b[94m║\x1b[0m\x1b[1;94m x \x1b[0m\x1b[94m║\x1b[0m\n"
                                  "\x1b[94m╚═══╝\x1b[0m"},
                      PaletteCase{"Muted", Muted, "\x1b[90mx\x1b[0m"},
                      PaletteCase{"ErrorText", ErrorText, "\x1b[1;31mx\x1b[0m"},
                      PaletteCase{"SectionTitle", SectionTitle, "\x1b[1;94mx\x1b[0m"},
                      PaletteCase{"DetailLabel", DetailLabel, "\x1b[90mx             \x1b[0m"},
                      PaletteCase{"DetailValue", DetailValue, "x"},
                      PaletteCase{"Dim", Dim, "\x1b[90mx\x1b[0m"},
                      PaletteCase{"ProviderGitHub", ProviderGitHub, "\x1b[97mx\x1b[0m"},
                      PaletteCase{"ProviderGitLab", ProviderGitLab, "\x1b[38;5;208mx\x1b[0m"},
                      PaletteCase{"ProviderBitbucket", ProviderBitbucket, "\x1b[38;5;27mx\x1b[0m"},
                      PaletteCase{"ProviderJenkins", ProviderJenkins, "\x1b[31mx\x1b[0m"},
                      PaletteCase{"RatingElite", RatingElite, "\x1b[1;32mx\x1b[0m"},
                      PaletteCase{"RatingHigh", RatingHigh, "\x1b[32mx\x1b[0m"},
                      PaletteCase{"RatingMedium", RatingMedium, "\x1b[33mx\x1b[0m"},
                      PaletteCase{"RatingLow", RatingLow, "\x1b[31mx\x1b[0m"},
                      PaletteCase{"SeverityHigh", SeverityHigh, "\x1b[1;31mx\x1b[0m"},
                      PaletteCase{"SeverityMedium", SeverityMedium, "\x1b[33mx\x1b[0m"},
                      PaletteCase{"SeverityLow", SeverityLow, "\x1b[90mx\x1b[0m"}),
    [](const auto& param) { return param.param.name; });

// Colours 0 to 7 map to 30 plus the number, 8 to 15 to 90 plus the number less 8, so 9 gives 91,
// and 16 to 255 use the 38;5;n form. Backgrounds add 10 to each leading code: 2 gives 42 and 9
// gives 101. Numbers outside 0 to 255 are ignored, leaving the text without codes.
TEST(StyleRender, EmitsSgrCodesForEveryColourRange) {
  constexpr bool color = true;
  struct Case {
    Style style;
    std::string expected;
  } cases[] = {
      {Style().Foreground(0), "\x1b[30mx\x1b[0m"},
      {Style().Foreground(7), "\x1b[37mx\x1b[0m"},
      {Style().Foreground(9), "\x1b[91mx\x1b[0m"},
      {Style().Foreground(16), "\x1b[38;5;16mx\x1b[0m"},
      {Style().Background(2), "\x1b[42mx\x1b[0m"},
      {Style().Background(9), "\x1b[101mx\x1b[0m"},
      {Style().Background(237), "\x1b[48;5;237mx\x1b[0m"},
      {Style().Bold().Underline().Foreground(12), "\x1b[1;4;94mx\x1b[0m"},
      {Style().Foreground(256), "x"},
      {Style().Foreground(-1), "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.style.Render("x", color), c.expected);
}

// The line break stays outside the styled run, and the empty line after the last break gets no
// codes.
TEST(StyleRender, StylesEachLineOnItsOwn) {
  constexpr bool color = true;
  EXPECT_EQ(Style().Background(237).Render("a\nb\n", color),
            "\x1b[48;5;237ma\x1b[0m\n\x1b[48;5;237mb\x1b[0m\n");
}

// The inner text's reset ends the outer background as well, so the outer codes must be written
// again before "c", or it would appear unstyled.
TEST(StyleRender, ReopensItsStyleAfterAResetInsideTheText) {
  constexpr bool color = true;
  std::string inner = StatusFailure.Render("b", color);
  EXPECT_EQ(Style().Background(237).Render("a" + inner + "c", color),
            "\x1b[48;5;237ma\x1b[31mb\x1b[0m\x1b[48;5;237mc\x1b[0m");
}

// The four blanks are fixed and do not depend on the column, unlike a terminal's tab stops.
TEST(StyleRender, ReplacesTabsWithFourBlanks) {
  constexpr bool color = false;
  EXPECT_EQ(DetailValue.Render("a\tb\t", color), "a    b    ");
}

// "Age:" takes 4 columns and gets 10 blanks. "Repository URL" fills all 14, so "label" moves to a
// second line with 9 blanks.
TEST(StyleRender, DetailLabelIsFourteenColumnsAndWrapsLongerText) {
  constexpr bool color = false;
  EXPECT_EQ(DetailLabel.Render("Age:", color), "Age:          ");
  EXPECT_EQ(DetailLabel.Render("Repository URL label", color), "Repository URL\nlabel         ");
}

// Blanks at a break are dropped, and a word longer than the width is cut. Width counts columns, so
// at 4 only two of the double-width characters fit on a line. Padding is given as top, right,
// bottom, left and lies inside the width: 6 less 1 on each side leaves 4 for "abcd".
TEST(StyleRender, WrapsAndFillsToTheWidth) {
  constexpr bool color = false;
  struct Case {
    Style style;
    std::string text;
    std::string expected;
  } cases[] = {
      {Style().Width(5), "hello world", "hello\nworld"},
      {Style().Width(8), "hello world", "hello   \nworld   "},
      {Style().Width(3), "abcdefgh", "abc\ndef\ngh "},
      {Style().Width(3), "a b c", "a b\nc  "},
      {Style().Width(5), "aaaaa  bb", "aaaaa\nbb   "},
      {Style().Width(4), "日本語", "日本\n語  "},
      {Style().Width(3), "", "   "},
      {Style().Width(3), "ab\ncd", "ab \ncd "},
      {Style().Width(0), "no width", "no width"},
      {Style().Width(6).Padding(0, 1, 0, 1), "abcd efg", " abcd \n efg  "},
      {Style().Padding(1, 0, 1, 2), "ab", "    \n  ab\n    "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.style.Render(c.text, color), c.expected) << c.text;
}

// Turning colour off silences only the style's own codes; those already in the text stay. The
// break closes the red and opens it again, so neither line depends on the other.
TEST(StyleRender, WrapClosesAndReopensColourAtTheBreak) {
  constexpr bool color = false;
  std::string red = "\x1b[31m";
  EXPECT_EQ(Style().Width(3).Render(red + "ab cd\x1b[0m", color),
            red + "ab \x1b[0m\n" + red + "cd\x1b[0m ");
}

// The width counts the padding but not the border: 18 columns of title and 2 blanks make 20, and
// the box is 22 wide.
TEST(StyleRender, HeaderBoxWrapsALongTitleInsideItsWidth) {
  constexpr bool color = true;
  std::string box = Header.Width(20).Render("Pipeline Dashboard  (refreshing...)", color);
  EXPECT_EQ(zelk::testing::StripEscapes(box),
            "╔════════════════════╗\n"
            "║ Pipeline Dashboard ║\n"
            "║ (refreshing...)    ║\n"
            "╚════════════════════╝");
}

}  // namespace
}  // namespace zelk::style
