/*
 * Checks the one-line status bar: countdown and active filters on the left, key hints on the
 * right, blanks between them to fill the width. Expected lines are assembled from kKeys, so the
 * arithmetic of the fill is visible in each case. Widths are measured in display columns, since
 * the text holds multi-byte and double-width characters and, with colour on, escape sequences.
 */
#include "views/status_bar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "style/palette.hpp"
#include "style/width.hpp"
#include "support/styled_text.hpp"

namespace zelk::views {
namespace {

using domain::Filter;

const std::vector<std::string> kHints = {"r:refresh", "t:trends", "n:notifications", "1:dora",
                                         "2:costs",   "3:perf",   "q:quit"};
// The hints joined by two blanks, 69 columns in all; it must be kept in step with kHints by hand.
const std::string kKeys = "r:refresh  t:trends  n:notifications  1:dora  2:costs  3:perf  q:quit";

// The five columns of "⟳ 15s", at least two blanks and 69 for the hints need 76. At 77 the gap
// grows to three; at 75 "r:refresh" leaves with its two blanks, and the fill becomes 75 - 5 - 58 =
// 12.
TEST(StatusBar, SpreadsLeftPartAndKeysOverTheWidth) {
  constexpr bool color = false;
  struct Case {
    std::int64_t countdown;
    Filter filter;
    std::int64_t width;
    std::string expected;
  } cases[] = {
      {15, {}, 100, "⟳ 15s" + std::string(26, ' ') + kKeys},
      // Nothing to fit to: the two blanks and every hint.
      {15, {}, 0, "⟳ 15s  " + kKeys},
      {-2, {}, 0, "⟳ -2s  " + kKeys},
      {9, {.Status = "all"}, 0, "⟳ 9s  │  Filters:   " + kKeys},
      {9,
       {.RepoPattern = "a", .Status = "failure", .Branch = "main", .Provider = "gitlab"},
       0,
       "⟳ 9s  │  Filters: repo:a, status:failure, branch:main, provider:gitlab  " + kKeys},
      {15, {}, 76, "⟳ 15s  " + kKeys},
      {15, {}, 77, "⟳ 15s   " + kKeys},
      // Too narrow: hints leave from the first on, quit last.
      {15, {}, 75, "⟳ 15s" + std::string(12, ' ') + kKeys.substr(11)},
      {15, {}, 20, "⟳ 15s" + std::string(9, ' ') + "q:quit"},
      // Not even the last hint fits: the line ends in "…" at the edge.
      {0, {}, 10, "⟳ 0s  q:q…"},
      {9,
       {.Branch = "main", .Provider = "github", .Commit = "9F2C1E7"},
       0,
       "⟳ 9s  │  Filters: branch:main, provider:github, commit:9F2C1E7  " + kKeys},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenderStatusBar(c.countdown, c.filter, c.width, kHints, color), c.expected)
        << c.width;
  }
  EXPECT_EQ(style::DisplayWidth(RenderStatusBar(15, {}, 100, kHints, color)), 100);
}

// A filter leaves less room for the hints: those that go are the first, never one cut short.
TEST(StatusBar, AFilterPushesOutTheFirstHintsWhole) {
  // The left part takes 61 columns. At 120 that leaves 57 after the two blanks, one too few for
  // the hints from "t:trends" on, so the reminder starts at "n:notifications".
  const Filter filter{.RepoPattern = "payments", .Branch = "main", .Provider = "github"};
  for (const std::int64_t width : {80, 100, 120}) {
    const std::string bar = RenderStatusBar(9, filter, width, kHints, false);
    EXPECT_EQ(style::DisplayWidth(bar), width) << bar;
    EXPECT_TRUE(bar.starts_with("⟳ 9s  │  Filters: repo:payments, branch:main, provider:github  "))
        << bar;
    const std::string left = "⟳ 9s  │  Filters: repo:payments, branch:main, provider:github";
    const std::string reminder = bar.substr(bar.find_first_not_of(' ', left.size()));
    std::vector<std::string> tails;
    for (std::size_t first = 0; first < kHints.size(); ++first) {
      std::string tail = kHints[first];
      for (std::size_t i = first + 1; i < kHints.size(); ++i) tail += "  " + kHints[i];
      tails.push_back(tail);
    }
    // The reminder must equal one of the endings of the hint list, so a hint cut short or missing
    // from the middle fails.
    EXPECT_NE(std::find(tails.begin(), tails.end(), reminder), tails.end()) << bar;
    EXPECT_TRUE(reminder.ends_with("q:quit")) << bar;
  }
}

// "日本" is two characters and six bytes but four columns, so a fill based on either other count
// would miss 120.
TEST(StatusBar, MeasuresWideFilterTextInColumns) {
  constexpr bool color = false;
  std::string bar = RenderStatusBar(1, Filter{.Branch = "日本"}, 120, kHints, color);
  EXPECT_EQ(style::DisplayWidth(bar), 120);
}

TEST(StatusBar, IsMutedAndKeepsItsWidthWithColourOn) {
  constexpr bool color = true;
  std::string bar = RenderStatusBar(15, {}, 100, kHints, color);
  EXPECT_EQ(bar, style::Muted.Render("⟳ 15s" + std::string(26, ' ') + kKeys, color));
  EXPECT_EQ(style::DisplayWidth(bar), 100);
}

}  // namespace
}  // namespace zelk::views
