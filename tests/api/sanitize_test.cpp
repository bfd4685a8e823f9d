/*
 * Runs CleanControls over a table of inputs and compares the complete output. Control characters
 * must come out in visible caret form, while tabs, line feeds and other text pass through
 * unchanged.
 */
#include "api/sanitize.hpp"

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

// GoogleTest finds this by argument type and prints the name in place of the raw control bytes.
void PrintTo(const CleanCase& c, std::ostream* out) { *out << c.name; }

class CleanControlsTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanControlsTest, WritesControlsInCaretNotation) {
  EXPECT_EQ(CleanControls(GetParam().input), GetParam().want);
}

// The caret form flips bit 0x40: 0x1b becomes 0x5b, "[", and 0x7f becomes 0x3f, "?". A C1 control
// is written as its two-character escape, so U+009B gives "^[[". That literal is split because
// "\x9b2" would be read as one longer hex escape.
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

}  // namespace
}  // namespace zelk::api
