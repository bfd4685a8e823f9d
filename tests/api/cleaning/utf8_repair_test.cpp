/*
 * Checks ReplaceInvalidUTF8 with a table of inputs and expected outputs: well-formed text comes
 * back unchanged, ill-formed bytes become U+FFFD. A row's name serves both as the test's name and
 * as its printed form.
 */
#include "api/cleaning/utf8_repair.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zelk::api {
namespace {

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

constexpr char kFFFD[] = "\xef\xbf\xbd";

struct RepairCase {
  std::string name;
  std::string input;
  std::string want;
};

void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.name; }

class ReplaceInvalidUTF8Test : public testing::TestWithParam<RepairCase> {};

TEST_P(ReplaceInvalidUTF8Test, ReplacesEachMaximalIllFormedSubpart) {
  EXPECT_EQ(ReplaceInvalidUTF8(GetParam().input), GetParam().want);
}

// A std::string, because two character arrays cannot be joined with +.
const std::string r = kFFFD;

// A lead and the bytes that could still continue it make one subpart, so \xe2\x82 before z gives
// one mark. Where the second byte is out of range for its lead, as \xa0 after \xed, the lead
// stands alone and the rest are strays: \xed\xa0\x80 gives three.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceInvalidUTF8Test,
    testing::Values(RepairCase{"WellFormedUnchanged", "ok é € 🚀", "ok é € 🚀"},
                    RepairCase{"StrayContinuation", "a\x80z", "a" + r + "z"},
                    RepairCase{"TwoInvalidLeads", "\xff\xfe", r + r},
                    RepairCase{"TruncatedThreeByteIsOne", "\xe2\x82z", r + "z"},
                    RepairCase{"TruncatedFourByteAtEnd", "x\xf0\x9f\x98", "x" + r},
                    RepairCase{"OverlongTwoByte", "\xc0\xaf", r + r},
                    RepairCase{"OverlongThreeByte", "\xe0\x80\xaf", r + r + r},
                    RepairCase{"Surrogate", "\xed\xa0\x80", r + r + r},
                    RepairCase{"AboveU10FFFF", "\xf4\x90\x80\x80", r + r + r + r},
                    RepairCase{"LargestCodePointKept", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
                    RepairCase{"LeadInterruptedByAscii",
                               "\xc3"
                               "a",
                               r + "a"},
                    RepairCase{"LeadInterruptedByNewLead", "\xe2\x82\xe2\x82\xac",
                               r + "\xe2\x82\xac"}),
    caseName<RepairCase>);

}  // namespace
}  // namespace zelk::api
