// What a terminal shows after the frame writer's bytes: libvterm reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/virtual_screen.hpp"
#include "term/frame_writer.hpp"

namespace zelk::term {
namespace {

struct Case {
  std::string Name;
  int Rows;
  int Cols;
  std::string Before;  // what the screen showed before the first frame
  std::vector<std::string> Views;
  std::vector<std::string> Screen;  // the rows after the last frame
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

class FrameWriterTest : public ::testing::TestWithParam<Case> {};

// Whatever the frames before it, the screen ends up showing exactly the last one.
TEST_P(FrameWriterTest, ScreenShowsTheLastFrame) {
  const Case& c = GetParam();
  testing::VirtualScreen screen(c.Rows, c.Cols);
  screen.Write(c.Before);
  FrameWriter writer;
  for (const std::string& view : c.Views) screen.Write(writer.Frame(view, c.Cols, c.Rows));
  EXPECT_EQ(screen.Rows(), c.Screen);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameWriterTest,
    ::testing::Values(
        Case{
            "FirstFrameHidesEarlierText", 3, 10, "junk junk\r\njunk\r\njunk", {"a"}, {"a", "", ""}},
        Case{"ShorterFrameClearsBelow", 4, 10, "", {"a\nb\nc\nd", "x"}, {"x", "", "", ""}},
        Case{"ShorterLinesAreCleared", 3, 10, "", {"abcdef\nxyz\n", "ab\nx"}, {"ab", "x", ""}},
        Case{"LongerFrame", 3, 10, "", {"a", "a\nb\nc"}, {"a", "b", "c"}},
        // A line as wide as the screen keeps its last character.
        Case{"FullWidthLines", 2, 5, "", {"abcde\nfghij", "vwxyz\nABCDE"}, {"vwxyz", "ABCDE"}},
        // Clearing below a shorter frame whose last line is full-width keeps that line whole.
        Case{"FullWidthLineAboveClearedRows", 3, 5, "", {"a\nb\nc", "vwxyz"}, {"vwxyz", "", ""}},
        Case{"FirstFrameEndingFullWidth",
             3,
             5,
             "junk\r\njunk\r\njunk",
             {"vwxyz"},
             {"vwxyz", "", ""}},
        // Lines past the last row would scroll the screen and push the top out of sight.
        Case{"TallerThanScreenShowsTheTop", 3, 10, "", {"1\n2\n3\n4\n5"}, {"1", "2", "3"}},
        Case{"WideCharacters", 2, 10, "", {"日本語\nx", "é\n日"}, {"é", "日"}},
        Case{"EmptyView", 2, 10, "", {"a\nb", ""}, {"", ""}},
        // Lines wider than the screen are cut at its edge instead of wrapping onto the next
        // row or overwriting the last column, and the rows below stay where they belong.
        Case{"LongLinesAreCut", 3, 5, "", {"abcdefgh\nxy\n123456789"}, {"abcde", "xy", "12345"}},
        Case{"WideCharacterAtTheEdgeIsLeftOut", 2, 5, "", {"ab日本\nx"}, {"ab日", "x"}},
        Case{"EscapesTakeNoColumns", 1, 5, "", {"\x1b[1mabc\x1b[0mdefg"}, {"abcde"}},
        // Frames drawn by difference: changed rows in the middle, a full-width row among them,
        // a shorter frame with unchanged rows, and a longer one again.
        Case{"ChangedRowsAmongUnchangedOnes",
             5,
             5,
             "",
             {"1\n2\n3\n4\n5", "1\nabcde\n3\n4\nx", "1\nabcde\n3", "1\nab\n3\n4"},
             {"1", "ab", "3", "4", ""}},
        Case{"ChangesWithinARow",
             3,
             12,
             "",
             {"a\nb\n\x1b[2m⟳ 11s\x1b[0m │ q", "a\nb\n\x1b[2m⟳ 10s\x1b[0m │ q",
              "a\nb\n\x1b[2m⟳ 9s\x1b[0m │ q", "a\nb\n日本 9s │ qq"},
             {"a", "b", "日本 9s │ qq"}}),
    [](const auto& test) { return test.param.Name; });

}  // namespace
}  // namespace zelk::term
