/*
 * Checks the text helpers at the level of bytes: ASCII case folding, trimming and UTF-8 decoding.
 * The common rule is that bytes outside a helper's scope pass through unchanged, even when they
 * are not valid UTF-8. Trimming and decoding run from tables in which one input is given to two
 * related functions, so their differences show side by side.
 */
#include "core/text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace zelk {
namespace {

TEST(AsciiCaseTest, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(AsciiLower("Content-Type: ÉTÉ[Z]@"), "content-type: ÉtÉ[z]@");
  // C0 and DE are capital letters in Latin-1, so they would change under a fold that follows such
  // a locale. The explicit length fixes the view at three bytes.
  EXPECT_EQ(AsciiLower(std::string_view("A\xC0\xDE", 3)), std::string("a\xC0\xDE"));
  EXPECT_EQ(AsciiUpper("zelk-runs été[a]`{"), "ZELK-RUNS éTé[A]`{");
  EXPECT_EQ(AsciiUpper(std::string_view("a\xE0\xFE", 3)), std::string("A\xE0\xFE"));
  EXPECT_TRUE(EqualIgnoringAsciiCase("DurationMs", "durationms"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("Duration", "Durations"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("É", "é"));
  // '@' and '`' sit next to the letters; folding by a mask would confuse them with them.
  EXPECT_FALSE(EqualIgnoringAsciiCase("@", "`"));
}

struct TrimCase {
  const char* name;
  std::string_view text;
  std::string_view ascii;
  std::string_view unicode;
};

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

// The two functions share each input: a no-break space at the ends stays for the ASCII trim and
// goes for the Unicode one.
TEST_P(TrimTest, RemovesOnlyWhiteSpaceAtTheEnds) {
  EXPECT_EQ(TrimAsciiSpace(GetParam().text), GetParam().ascii);
  EXPECT_EQ(TrimUnicodeSpace(GetParam().text), GetParam().unicode);
}

INSTANTIATE_TEST_SUITE_P(
    Text, TrimTest,
    ::testing::Values(TrimCase{"Empty", "", "", ""}, TrimCase{"OnlyBlanks", " \t\r\n\v\f", "", ""},
                      TrimCase{"InnerKept", "  a b\t", "a b", "a b"},
                      TrimCase{"NoBreakSpace", "\u00A0key\u00A0", "\u00A0key\u00A0", "key"},
                      TrimCase{"IdeographicAndLineSeparator", "\u3000k\u2028", "\u3000k\u2028",
                               "k"},
                      TrimCase{"NextLine", "\u0085k \u0085", "\u0085k \u0085", "k"},
                      // A zero-width space is not white space: it stays, and so does what it
                      // shields.
                      TrimCase{"ZeroWidthSpaceKept", "\u200B k", "\u200B k", "\u200B k"},
                      // An overlong blank (C0 A0) is not a character at all, so it stays.
                      TrimCase{"OverlongBlankKept", "\xC0\xA0k", "\xC0\xA0k", "\xC0\xA0k"},
                      // A stray continuation byte at the end stops the trim without reading
                      // before the text.
                      TrimCase{"StrayContinuationAtEnd", "k \x80", "k \x80", "k \x80"},
                      TrimCase{"NonSpaceMultibyteAtEnd", " é ", "é", "é"}),
    [](const auto& param) { return std::string(param.param.name); });

struct DecodeCase {
  const char* name;
  std::string_view bytes;
  std::optional<char32_t> codePoint;  // nullopt: not well-formed at offset 0
  // How many bytes from the offset fit a well-formed sequence before it breaks or the text ends;
  // at least 1 in these cases, even for a stray byte.
  std::size_t fitting;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, AcceptsOnlyWellFormedSequences) {
  const DecodeCase& c = GetParam();
  const auto decoded = DecodeUtf8At(c.bytes, 0);
  // Stops on a mismatch, so the expected code point is known to be present when it is read below.
  ASSERT_EQ(decoded.has_value(), c.codePoint.has_value());
  if (decoded) {
    EXPECT_EQ(decoded->codePoint, *c.codePoint);
    // A well-formed case holds exactly one character, so its length is that of the whole input.
    EXPECT_EQ(decoded->length, c.bytes.size());
  }
  EXPECT_EQ(Utf8FittingBytes(c.bytes, 0), c.fitting);
}

// E2 82 is a correct start cut short, so 2 bytes fit; in F0 9F 98 41 the last byte is no
// continuation, so 3 do. After ED a second byte may go up to 9F, so A0, which would begin a
// surrogate, leaves a count of 1.
INSTANTIATE_TEST_SUITE_P(
    Text, DecodeTest,
    ::testing::Values(DecodeCase{"Ascii", "A", U'A', 1}, DecodeCase{"TwoBytes", "é", U'é', 2},
                      DecodeCase{"ThreeBytes", "€", U'€', 3},
                      DecodeCase{"FourBytes", "\U0001F600", U'\U0001F600', 4},
                      DecodeCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
                      DecodeCase{"StrayContinuation", "\x80", std::nullopt, 1},
                      DecodeCase{"OverlongTwoByteLead", "\xC1\xBF", std::nullopt, 1},
                      DecodeCase{"OverlongThreeBytes", "\xE0\x9F\xBF", std::nullopt, 1},
                      DecodeCase{"Surrogate", "\xED\xA0\x80", std::nullopt, 1},
                      DecodeCase{"PastLastCodePoint", "\xF4\x90\x80\x80", std::nullopt, 1},
                      DecodeCase{"LeadPastF4", "\xF5\x80\x80\x80", std::nullopt, 1},
                      DecodeCase{"CutShortAtEnd", "\xE2\x82", std::nullopt, 2},
                      DecodeCase{"BrokenThirdByte", "\xF0\x9F\x98\x41", std::nullopt, 3}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zelk
