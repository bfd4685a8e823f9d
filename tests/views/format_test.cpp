/*
 * Pins the exact text of the formatters for ages, durations, dollar amounts, byte-limited text and
 * bars. Most tests walk a table of inputs and expected strings and stream the input into the
 * assertion, so a failing row can be told from the others. Ages are taken against kNow, passed in
 * as the present. The in-place cut is held to the result of the returning one.
 */
#include "views/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/run_builder.hpp"

namespace zelk::views {
namespace {

using namespace std::chrono_literals;
using zelk::testing::kNow;

// Ages are cut, not rounded, so 47h 59min is still 1d, and days are the largest unit. An age below
// zero stays in seconds even past a minute, as -90s shows, while -500ms is cut towards zero and
// loses its sign.
TEST(TimeAgo, PicksTheLargestUnitBelowTheAge) {
  struct Case {
    std::chrono::microseconds age;
    std::string expected;
  } cases[] = {
      {0s, "0s ago"},           {59'900ms, "59s ago"},   {60s, "1m ago"},
      {59min + 59s, "59m ago"}, {1h, "1h ago"},          {23h + 59min, "23h ago"},
      {24h, "1d ago"},          {47h + 59min, "1d ago"}, {24h * 400, "400d ago"},
      {-5'500ms, "-5s ago"},    {-500ms, "0s ago"},      {-90s, "-90s ago"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeAgo(kNow - c.age, kNow), c.expected) << c.age.count();
  }
}

TEST(TimeAgo, ZeroTimeIsADash) { EXPECT_EQ(TimeAgo(ZeroTime, kNow), "-"); }

// Zero and negative durations give a dash. Seconds go once there are hours: 90'061'000 ms is 25h
// 1m 1s and prints as 25h 1m. Zero seconds are dropped after minutes, but zero minutes are kept
// after hours.
TEST(FormatDuration, ShowsTruncatedUnits) {
  struct Case {
    std::int64_t ms;
    std::string expected;
  } cases[] = {
      {0, "-"},
      {-1, "-"},
      {-60'000, "-"},
      {1, "0s"},
      {59'999, "59s"},
      {60'000, "1m"},
      {61'500, "1m 1s"},
      {3'599'000, "59m 59s"},
      {3'600'000, "1h 0m"},
      {5'400'000, "1h 30m"},
      {90'061'000, "25h 1m"},
      {std::numeric_limits<std::int64_t>::max(), "2562047788015h 12m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDurationMs(c.ms), c.expected) << c.ms;
    // 9'000'000'000'000 ms is 9e18 ns, just below the 64-bit limit of about 9.22e18; the largest
    // row would overflow as nanoseconds.
    if (c.ms > -9'000'000'000'000 && c.ms < 9'000'000'000'000) {
      EXPECT_EQ(FormatDuration(std::chrono::milliseconds(c.ms)), c.expected) << c.ms;
    }
  }
  // The sign is judged before cutting to seconds, so one nanosecond is 0s and not the dash of
  // zero.
  EXPECT_EQ(FormatDuration(1ns), "0s");
  EXPECT_EQ(FormatDuration(-1ns), "-");
}

// From 1000 up there are no decimals, from 1 up two, below that three. 999.999 is still under
// 1000, so it keeps two and prints as $1000.00. Exact ties go to the even digit: 1234.5 gives
// 1234, 1235.5 gives 1236.
TEST(FormatUSD, ChoosesDecimalsOnTheUnroundedAmount) {
  struct Case {
    double amount;
    std::string expected;
  } cases[] = {
      {1234.4, "$1234"},     {1000, "$1000"},  {1234.5, "$1234"},   {1235.5, "$1236"},
      {999.999, "$1000.00"}, {1, "$1.00"},     {456.78, "$456.78"}, {0.5, "$0.500"},
      {0.9996, "$1.000"},    {0, "$0.000"},    {-2, "$-2.000"},     {0.125, "$0.125"},
      {0.0625, "$0.062"},    {1.125, "$1.12"}, {12.5, "$12.50"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatUSD(c.amount), c.expected) << c.amount;
}

// The dots count towards the limit: 25 leaves 22 bytes of text. At 3 or less there is no room for
// them and the text is cut bare.
TEST(Truncate, CutsBytesAndNeverSplitsACharacter) {
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  struct Case {
    std::string text;
    std::int64_t max;
    std::string expected;
  } cases[] = {
      {thirty, 25, "abcdefghijklmnopqrstuv..."},
      {thirty, 3, "abc"},
      {thirty, 0, ""},
      {thirty, 4, "a..."},
      {thirty.substr(0, 25), 25, thirty.substr(0, 25)},
      {"", 5, ""},
      // "é" is two bytes at 4-5: a cut after byte 5 keeps it, after byte 4 drops it.
      {"abcdéfgh", 8, "abcd..."},
      {"abcdéfghi", 9, "abcdé..."},
      {"日本語です", 3, "日"},
      {"日本語です", 5, "..."},
      {"日本語です", 2, ""},
      {"日本語です", 9, "日本..."},
      {"ab😀cd", 6, "ab..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Truncate(c.text, c.max), c.expected) << c.text << " / " << c.max;
    EXPECT_LE(Truncate(c.text, c.max).size(), static_cast<std::size_t>(c.max));
  }
}

// In place, only what follows the start is cut: the bytes before it are neither counted nor
// backed off into, even when they end inside a character.
TEST(Truncate, InPlaceFormCutsOnlyWhatFollowsTheStart) {
  struct Case {
    std::string before;
    std::string text;
    std::int64_t max;
  } cases[] = {
      {"日本語", "abcdefgh", 6}, {"prefix ", "abcdéfgh", 8},  {"\xe6\x97", "日本語です", 5},
      {"x", "日本語です", 2},    {"long prefix", "short", 9}, {"ab", "abcdef", 0},
  };
  for (const Case& c : cases) {
    std::string text = c.before + c.text;
    TruncateFrom(text, c.before.size(), c.max);
    EXPECT_EQ(text, c.before + Truncate(c.text, c.max)) << c.before << "|" << c.text;
  }
}

// The appending forms add to what the text holds and write what the others return.
TEST(TimeAgo, AppendingFormsWriteAfterWhatIsThere) {
  std::string out = "age ";
  AppendTimeAgo(out, kNow - 90s, kNow);
  out += ", duration ";
  AppendDurationMs(out, 3'725'000);
  out += ", ";
  AppendDurationMs(out, 0);
  out += ", ";
  AppendTimeAgo(out, ZeroTime, kNow);
  EXPECT_EQ(out, "age 1m ago, duration 1h 2m, -, -");
}

// Halves round up: 25% of 10 cells is 2.5 and fills 3. 105 fills the bar, yet infinity and 1e300
// leave it empty, as NaN does.
TEST(BarChart, FillsInProportionAndAlwaysHasTheWidth) {
  auto bar = [](int full, int light) {
    std::string out;
    for (int i = 0; i < full; ++i) out += "█";
    for (int i = 0; i < light; ++i) out += "░";
    return out;
  };
  struct Case {
    std::int64_t width;
    double percent;
    std::string expected;
  } cases[] = {
      {10, 55, bar(6, 4)},
      {10, 54.9, bar(5, 5)},
      {10, 25, bar(3, 7)},
      {10, 105, bar(10, 0)},
      {10, -3, bar(0, 10)},
      {10, 100, bar(10, 0)},
      {10, 0, bar(0, 10)},
      {0, 50, ""},
      {0, 100, ""},
      {10, std::nan(""), bar(0, 10)},
      {10, std::numeric_limits<double>::infinity(), bar(0, 10)},
      {4, 1e300, bar(0, 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BarChart(c.width, c.percent), c.expected) << c.width << " " << c.percent;
  }
}

}  // namespace
}  // namespace zelk::views
