/*
 * Checks how a pipeline run turns its stored text and numbers into values: finished status words,
 * the joined key, a Duration from milliseconds and time points from timestamps. Each test builds
 * its own run or passes literals, so none depends on another. The timestamp cases go one by one
 * through a parameterised test, with expected times counted from kDay. Text that can't be read is
 * expected as ZeroTime, not as an error.
 */
#include "domain/run.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace zelk::domain {
namespace {

using namespace std::chrono;

TEST(RunStatus, OnlyExactFinishedWordsAreTerminal) {
  EXPECT_TRUE(IsTerminal("success"));
  EXPECT_TRUE(IsTerminal("failure"));
  EXPECT_TRUE(IsTerminal("cancelled"));
  EXPECT_FALSE(IsTerminal("Failure"));
  EXPECT_FALSE(IsTerminal("running"));
  EXPECT_FALSE(IsTerminal(""));
  EXPECT_TRUE(IsFailure("failure"));
  EXPECT_FALSE(IsFailure("cancelled"));
  EXPECT_FALSE(IsFailure("Failure"));
}

TEST(PipelineRun, KeyJoinsProviderRepositoryAndIdWithColons) {
  PipelineRun run{.ID = "42", .Provider = "github", .Repository = "acme/web"};
  EXPECT_EQ(run.Key(), "github:acme/web:42");
  // An empty provider still leaves its colon, so the key keeps the same number of separators.
  run.Provider = "";
  EXPECT_EQ(run.Key(), ":acme/web:42");
}

TEST(PipelineRun, DurationIsMilliseconds) {
  PipelineRun run{.DurationMs = 1500};
  EXPECT_EQ(run.Duration(), milliseconds{1500});
}

// A Duration counts nanoseconds in 64 bits, about 292 years; longer runs must not wrap round.
TEST(PipelineRun, DurationBeyondWhatADurationHoldsStaysAtItsLimit) {
  // Division drops the part of a millisecond: 9223372036854775807 / 1000000 gives 9223372036854,
  // the largest whole count that fits. One millisecond more must clamp.
  constexpr std::int64_t kLongestMs = zelk::Duration::max().count() / 1'000'000;
  struct Case {
    std::int64_t ms;
    zelk::Duration expected;
  } cases[] = {
      {kLongestMs, milliseconds{kLongestMs}},
      {kLongestMs + 1, zelk::Duration::max()},
      {std::numeric_limits<std::int64_t>::max(), zelk::Duration::max()},
      {-kLongestMs, milliseconds{-kLongestMs}},
      {-kLongestMs - 1, zelk::Duration::min()},
      {std::numeric_limits<std::int64_t>::min(), zelk::Duration::min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PipelineRun{.DurationMs = c.ms}.Duration(), c.expected) << c.ms;
  }
}

struct TimestampCase {
  std::string text;
  TimePoint expected;
};

class TimestampTest : public testing::TestWithParam<TimestampCase> {};

TEST_P(TimestampTest, ReadsStrictRfc3339) {
  EXPECT_EQ(ParseTimestamp(GetParam().text), GetParam().expected);
}

constexpr sys_days kDay = 2026y / December / 15;

// Offsets are taken away to reach UTC: 12:30 at +02:00 and 05:00 at -05:30 are both 10:30. Year 1
// is valid text, yet equals the ZeroTime given for unreadable text, so the result alone can't tell
// them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimestampTest,
    testing::Values(TimestampCase{"2026-12-15T10:30:00Z", kDay + 10h + 30min},
                    TimestampCase{"2026-12-15T10:30:00.250Z", kDay + 10h + 30min + 250ms},
                    TimestampCase{"2026-12-15T12:30:00+02:00", kDay + 10h + 30min},
                    TimestampCase{"2026-12-15T05:00:00-05:30", kDay + 10h + 30min},
                    TimestampCase{"0001-01-01T00:00:00Z", ZeroTime}, TimestampCase{"", ZeroTime},
                    TimestampCase{"2026-12-15T10:30:00", ZeroTime},
                    TimestampCase{"2026-12-15 10:30:00Z", ZeroTime},
                    TimestampCase{"2026-12-15T10:30:00.Z", ZeroTime},
                    TimestampCase{"2026-02-30T10:30:00Z", ZeroTime},
                    TimestampCase{"2026-12-15T10:30:00Zjunk", ZeroTime}));

TEST(PipelineRun, UpdatedAtTimeOfUnreadableTextIsZero) {
  PipelineRun run{.UpdatedAt = "yesterday"};
  EXPECT_TRUE(IsZero(run.UpdatedAtTime()));
  run.StartedAt = "2026-12-15T10:30:00Z";
  EXPECT_EQ(run.StartedAtTime(), kDay + 10h + 30min);
}

}  // namespace
}  // namespace zelk::domain
