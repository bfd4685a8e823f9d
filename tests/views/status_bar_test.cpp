/*
 * Pins down the exact text RenderStatusBar returns: countdown, active filters, a gap, then the key
 * hints. A table of cases covers the gap and the filter wording, and two further tests check wide
 * characters and the muted style. They share kKeys, whose 69 columns decide which widths leave
 * room to spread.
 */
#include "views/status_bar.hpp"

#include <gtest/gtest.h>

#include <string>

#include "style/palette.hpp"
#include "style/styled_text.hpp"
#include "style/width.hpp"

namespace zelk::views {
namespace {

using zelk::testing::kNoColor;

const std::string kKeys = "r:refresh  t:trends  n:notifications  1:dora  2:costs  3:perf  q:quit";

// The gap fills the width but never drops below two spaces: 5 columns of countdown and 69 of keys
// leave 26 of 100, while 75 would leave one, so two are printed and the bar overruns.
TEST(StatusBar, SpreadsLeftPartAndKeysOverTheWidth) {
  constexpr bool color = false;
  struct Case {
    std::int64_t countdown;
    Filter filter;
    std::int64_t width;
    std::string expected;
  } cases[] = {
      {15, {}, 100, "⟳ 15s" + std::string(26, ' ') + kKeys},
      {15, {}, 0, "⟳ 15s  " + kKeys},
      {15, {}, 75, "⟳ 15s  " + kKeys},
      {15, {}, 77, "⟳ 15s   " + kKeys},
      {0, {}, 10, "⟳ 0s  " + kKeys},
      {-2, {}, 10, "⟳ -2s  " + kKeys},
      {9,
       {.RepoPattern = "web", .Provider = "github"},
       10,
       "⟳ 9s  │  Filters: repo:web, provider:github  " + kKeys},
      {9,
       {.RepoPattern = "a", .Status = "failure", .Branch = "main", .Provider = "gitlab"},
       10,
       "⟳ 9s  │  Filters: repo:a, status:failure, branch:main, provider:gitlab  " + kKeys},
      {9, {.Status = "all"}, 10, "⟳ 9s  │  Filters:   " + kKeys},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenderStatusBar(c.countdown, c.filter, c.width, kKeys, color), c.expected) << c.width;
  }
  EXPECT_EQ(style::DisplayWidth(RenderStatusBar(15, {}, 100, kKeys, color)), 100);
}

TEST(StatusBar, MeasuresWideFilterTextInColumns) {
  constexpr bool color = false;
  // The branch is two characters, four columns and six bytes, so a gap computed from characters or
  // bytes would miss 120.
  std::string bar = RenderStatusBar(1, Filter{.Branch = "日本"}, 120, kKeys, color);
  EXPECT_EQ(style::DisplayWidth(bar), 120);
}

TEST(StatusBar, IsMutedAndKeepsItsWidthWithColourOn) {
  constexpr bool color = true;
  std::string bar = RenderStatusBar(15, {}, 100, kKeys, color);
  EXPECT_EQ(bar, style::Muted.Render("⟳ 15s" + std::string(26, ' ') + kKeys, color));
  EXPECT_EQ(style::DisplayWidth(bar), 100);
}

}  // namespace
}  // namespace zelk::views
