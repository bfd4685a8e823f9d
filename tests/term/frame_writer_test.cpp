// The bytes the frame writer produces, exactly: what reaches the terminal on both platforms.
#include "term/frame_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::term {
namespace {

struct Case {
  std::string Name;
  int Width;
  int Height;
  std::vector<std::string> Earlier;  // frames drawn before
  bool Resized = false;              // the window was resized after them
  std::string View;
  std::string Bytes;  // what drawing View writes
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

class FrameBytesTest : public ::testing::TestWithParam<Case> {};

TEST_P(FrameBytesTest, WritesExactlyTheChange) {
  const Case& c = GetParam();
  FrameWriter writer;
  for (const std::string& view : c.Earlier) writer.Frame(view, c.Width, c.Height);
  if (c.Resized) writer.Invalidate();
  EXPECT_EQ(writer.Frame(c.View, c.Width, c.Height), c.Bytes);
}

// Drawn whole: cursor home, then each line cleared and written, "\r\n" between lines. Drawn
// by difference: the cursor moved to each changed row, which is cleared and written. What
// lies below is cleared from the start of the next row when the frame is the first or got
// shorter.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameBytesTest,
    ::testing::Values(
        Case{"FirstFrameClearsBelow",
             80,
             24,
             {},
             false,
             "a\nb",
             "\x1b[H\x1b[Ka\r\n\x1b[Kb\r\n\x1b[J"},
        Case{"UnchangedTextWritesNothing", 80, 24, {"a\nb"}, false, "a\nb", ""},
        Case{"ChangedLineRedrawsInPlace", 80, 24, {"a\nb"}, false, "a\nB", "\x1b[2;1HB"},
        Case{"OnlyTheChangedRowsAreSent",
             80,
             24,
             {"a\nb\nc\nd\ne"},
             false,
             "a\nB\nc\nD\ne",
             "\x1b[2;1HB\x1b[4;1HD"},
        Case{"MostRowsChangedRedrawsWhole",
             80,
             24,
             {"a\nb\nc"},
             false,
             "A\nB\nc",
             "\x1b[H\x1b[KA\r\n\x1b[KB\r\n\x1b[Kc"},
        Case{"LongerFrameAddsItsNewRows", 80, 24, {"a\nb"}, false, "a\nb\nc", "\x1b[3H\x1b[Kc"},
        Case{"ShorterFrameWithTheSameRowsClearsBelowThem",
             80,
             24,
             {"a\nb\nc\nd"},
             false,
             "a\nb\nc",
             "\x1b[4H\x1b[J"},
        // A row whose text is the same up to the edge did not change on screen.
        Case{"ChangePastTheEdgeSendsNothingForItsRow",
             3,
             24,
             {"abcdef\nx\ny"},
             false,
             "abcXYZ\nx\nz",
             "\x1b[3;1Hz"},
        // Within a row, only what lies between equal beginnings and ends is written when it
        // takes the columns it replaces, with the attributes in effect where it starts.
        Case{"ChangeOfTheSameWidthIsWrittenInPlace",
             80,
             24,
             {"a\nnext in 14s, q quits"},
             false,
             "a\nnext in 13s, q quits",
             "\x1b[2;10H3"},
        Case{"ChangeInPlaceKeepsItsAttributes",
             80,
             24,
             {"a\nb\n\x1b[2mx \x1b[1m14s\x1b[0m y"},
             false,
             "a\nb\n\x1b[2mx \x1b[1m13s\x1b[0m y",
             "\x1b[3;4H\x1b[0m\x1b[2m\x1b[1m3\x1b[0m"},
        Case{"ChangeOfAnotherWidthRewritesTheRestOfTheRow",
             80,
             24,
             {"a\nb\nnext in 10s, q quits"},
             false,
             "a\nb\nnext in 9s, q quits",
             "\x1b[3;9H\x1b[K9s, q quits"},
        Case{"ChangeAfterAWideCharacterCountsItsColumns",
             80,
             24,
             {"a\nb\n日本 1"},
             false,
             "a\nb\n日本 2",
             "\x1b[3;6H2"},
        // A row cut short, as wide as the screen, is written whole: clearing after its last
        // column would erase the character there.
        Case{"ShorterRowFillingTheWidthIsWrittenWhole",
             5,
             24,
             {"a\nb\nabcde\x1b[0m"},
             false,
             "a\nb\nabcde",
             "\x1b[3;1H\x1b[Kabcde"},
        Case{"ShorterRowIsClearedFromItsEnd",
             80,
             24,
             {"a\nb\nabcdef"},
             false,
             "a\nb\nabc",
             "\x1b[3;4H\x1b[K"},
        Case{"ShorterFrameClearsBelow", 80, 24, {"a\nb\nc"}, false, "x", "\x1b[H\x1b[Kx\r\n\x1b[J"},
        Case{"EmptyViewIsOneEmptyLine", 80, 24, {"a\nb"}, false, "", "\x1b[H\x1b[K\r\n\x1b[J"},
        Case{"TrailingNewlineIsAnEmptyLine",
             80,
             24,
             {},
             false,
             "a\n",
             "\x1b[H\x1b[Ka\r\n\x1b[K\r\n\x1b[J"},
        Case{"ResizeRedrawsTheSameTextWhole",
             80,
             24,
             {"a\nb\nc"},
             true,
             "a\nb\nc",
             "\x1b[H\x1b[Ka\r\n\x1b[Kb\r\n\x1b[Kc\r\n\x1b[J"},
        // Moving below the last row would scroll the screen.
        Case{"FrameFillingTheScreenClearsNothingBelow",
             10,
             2,
             {},
             false,
             "a\nb",
             "\x1b[H\x1b[Ka\r\n\x1b[Kb"},
        Case{"LinesPastTheLastRowAreLeftOut",
             10,
             2,
             {},
             false,
             "1\n2\n3",
             "\x1b[H\x1b[K1\r\n\x1b[K2"},
        Case{"UnknownHeightKeepsEveryLine",
             10,
             0,
             {},
             false,
             "1\n2\n3",
             "\x1b[H\x1b[K1\r\n\x1b[K2\r\n\x1b[K3\r\n\x1b[J"},
        Case{"LongLineIsCutAtTheEdge",
             3,
             5,
             {},
             false,
             "abcdef\nxy",
             "\x1b[H\x1b[Kabc\r\n\x1b[Kxy\r\n\x1b[J"},
        Case{"WideCharacterPastTheEdgeIsLeftOut",
             4,
             5,
             {},
             false,
             "ab日本",
             "\x1b[H\x1b[Kab日\r\n\x1b[J"},
        // The cut keeps the escapes after it, so the attributes end where the line ends.
        Case{"CutLineKeepsItsEscapes",
             5,
             3,
             {},
             false,
             "\x1b[7mabcdefgh\x1b[0m",
             "\x1b[H\x1b[K\x1b[7mabcde\x1b[0m\r\n\x1b[J"}),
    [](const auto& test) { return test.param.Name; });

// A loop draws many frames over one writer: each is compared with the one before it only.
TEST(FrameWriter, EachFrameIsWrittenAgainstTheOneBeforeIt) {
  FrameWriter writer;
  EXPECT_EQ(writer.Frame("one\ntwo\nthree", 80, 24),
            "\x1b[H\x1b[Kone\r\n\x1b[Ktwo\r\n\x1b[Kthree\r\n\x1b[J");
  EXPECT_EQ(writer.Frame("one", 80, 24), "\x1b[2H\x1b[J");
  EXPECT_EQ(writer.Frame("one", 80, 24), "");
  EXPECT_EQ(writer.Frame("one\ntwo", 80, 24), "\x1b[2H\x1b[Ktwo");
  EXPECT_EQ(writer.Frame("one", 80, 24), "\x1b[2H\x1b[J");
}

}  // namespace
}  // namespace zelk::term
