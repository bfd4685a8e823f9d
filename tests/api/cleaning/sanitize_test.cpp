#include "api/cleaning/sanitize.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zelk::api {
namespace {

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

struct CleanCase {
  std::string name;
  std::string input;
  std::string want;
};

void PrintTo(const CleanCase& c, std::ostream* out) { *out << c.name; }

class CleanControlsTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanControlsTest, WritesControlsInCaretNotation) {
  EXPECT_EQ(CleanControls(GetParam().input), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CleanControlsTest,
    testing::Values(
        CleanCase{"PlainText", "api-gateway main", "api-gateway main"}, CleanCase{"Empty", "", ""},
        CleanCase{"TabAndLineFeedKept", "a\tb\nc", "a\tb\nc"},
        CleanCase{"EscapeSequence", "evil\x1b[31mred", "evil^[[31mred"},
        CleanCase{"Bell", "ding\a", "ding^G"}, CleanCase{"Nul", std::string("a\0b", 3), "a^@b"},
        CleanCase{"CarriageReturn", "line\r\n", "line^M\n"},
        CleanCase{"UnitSeparator", "\x1f", "^_"}, CleanCase{"Delete", "x\x7fy", "x^?y"},
        CleanCase{"C1ControlSequenceIntroducer",
                  "a\xc2\x9b"
                  "2J",
                  "a^[[2J"},
        CleanCase{"C1NextLine", "\xc2\x85", "^[E"},
        CleanCase{"C1FirstAndLast", "\xc2\x80\xc2\x9f", "^[@^[_"},
        CleanCase{"LatinTextAroundC1Kept", "\xc2\xa0\xc3\xa9\xc2\x9b", "\xc2\xa0\xc3\xa9^[["},
        CleanCase{"LoneC2LeadKept", "end\xc2", "end\xc2"},
        CleanCase{"ManyControlsInARow", "\x1b\x1b\x07", "^[^[^G"},
        CleanCase{"OtherScriptsKept", "デプロイ ✓ 🚀", "デプロイ ✓ 🚀"}),
    caseName<CleanCase>);

// Direction controls reorder what follows them on the terminal, so "main\u202Egnp.exe" would
// display as "mainexe.png": each one is shown by its code point instead.
INSTANTIATE_TEST_SUITE_P(
    DirectionControls, CleanControlsTest,
    testing::Values(
        CleanCase{"RightToLeftOverride", "main\u202Egnp.exe", "main<U+202E>gnp.exe"},
        CleanCase{"Embeddings", "\u202A\u202B\u202C\u202D", "<U+202A><U+202B><U+202C><U+202D>"},
        CleanCase{"Isolates", "\u2066a\u2067b\u2068c\u2069", "<U+2066>a<U+2067>b<U+2068>c<U+2069>"},
        CleanCase{"Marks", "\u200E\u200F\u061C", "<U+200E><U+200F><U+061C>"},
        CleanCase{"AfterEightBytesAndAtTheEnd", "acme/web-api\u202E", "acme/web-api<U+202E>"},
        CleanCase{"AcrossAWordBoundary", "acme/w\u2066b", "acme/w<U+2066>b"},
        CleanCase{"BesideCaretNotation", "\x1b\u200F\x07", "^[<U+200F>^G"},
        CleanCase{"NeighboursKept", "\u2029\u206A\u200D\u2010\u061B\u0627",
                  "\u2029\u206A\u200D\u2010\u061B\u0627"},
        CleanCase{"CutOffSequenceKept", "end\xe2\x80", "end\xe2\x80"}),
    caseName<CleanCase>);

class CleanOneLineTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanOneLineTest, KeepsTheTextOnItsLine) {
  EXPECT_EQ(CleanControls(GetParam().input, TextLayout::OneLine), GetParam().want);
  EXPECT_EQ(ContainsControls(GetParam().input, TextLayout::OneLine),
            GetParam().input != GetParam().want);
}

// A text shown within one line: a line feed or a separator would start a line that looks
// like a row of its own, a tab would jump to wherever the terminal's tab stops are.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanOneLineTest,
    testing::Values(CleanCase{"LineFeed", "acme/web\n \u2717 GH acme/FORGED",
                              "acme/web^J \u2717 GH acme/FORGED"},
                    CleanCase{"Tab", "a\tb", "a    b"},
                    CleanCase{"Separators", "a\u2028b\u2029c", "a<U+2028>b<U+2029>c"},
                    CleanCase{"AfterEightBytes", "0123456789\u2029", "0123456789<U+2029>"},
                    CleanCase{"OtherControlsAsEver", "\x1b[2J\u202E", "^[[2J<U+202E>"},
                    CleanCase{"NeighboursKept", "\u2027\u202F\u2010", "\u2027\u202F\u2010"},
                    CleanCase{"PlainText", "api-gateway main", "api-gateway main"}),
    caseName<CleanCase>);

TEST(ContainsControls, AgreesWithCleanControls) {
  for (const std::string text : {"plain ascii text", "✓ deployed", "x\u202Ey", "0123456789\u2069",
                                 "\u061C", "\xd8", "a\x1b", "أهلا", "\u2029"}) {
    EXPECT_EQ(ContainsControls(text), CleanControls(text) != text) << text;
  }
}

// The scan tests whole words, a short text as one word filled up past its end and a long one
// with its last word overlapping the one before: every control is found wherever it lies
// relative to those words, and texts of every length around them stay clean.
TEST(ContainsControls, FindsAControlAtEveryPositionOfShortAndLongTexts) {
  const std::string controls[] = {"\x1b", "\x7f", "\x01", "\xc2\x9b", "\u061C", "\u202E", "\u2069"};
  for (std::size_t length = 0; length <= 20; ++length) {
    const std::string clean(length, 'x');
    EXPECT_FALSE(ContainsControls(clean)) << length;
    EXPECT_FALSE(ContainsControls(clean + "\u2029")) << length;
    for (const std::string& control : controls) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string text = clean;
        text.insert(at, control);
        EXPECT_TRUE(ContainsControls(text)) << length << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace zelk::api
