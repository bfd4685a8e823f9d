// The runs answer built with the ended runs remembered from earlier answers is the answer
// built from scratch at the same instant, whatever instants came before.
#include "tools/mock/service.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zelk::mock {
namespace {

constexpr Millis origin = 1'760'000'000'000;
constexpr std::size_t historyRuns = 2000;

struct Case {
  std::string name;
  // Instants answered first by the same service, relative to the origin.
  std::vector<Millis> before;
  Millis at;
  std::string periodDays;
};

class RemembersEndedRuns : public ::testing::TestWithParam<Case> {};

TEST_P(RemembersEndedRuns, AnswerEqualsOneBuiltFromScratch) {
  Service warm(Dataset(7, historyRuns, origin));
  const Query query =
      GetParam().periodDays.empty() ? Query{} : Query{{"periodDays", GetParam().periodDays}};
  for (Millis instant : GetParam().before) warm.Get("/v1/runs", query, origin + instant);

  Service fresh(Dataset(7, historyRuns, origin));
  const Answer want = fresh.Get("/v1/runs", query, origin + GetParam().at);
  const Answer got = warm.Get("/v1/runs", query, origin + GetParam().at);
  ASSERT_EQ(want.Status, 200);
  EXPECT_EQ(got.Status, want.Status);
  EXPECT_EQ(*got.Body, *want.Body);
}

// Live runs start every few seconds and take up to four minutes, so over ten minutes runs
// are remembered while others still change; a week's period drops the oldest ones.
INSTANTIATE_TEST_SUITE_P(
    Instants, RemembersEndedRuns,
    ::testing::Values(Case{"Later", {0}, 10 * Minute, ""},
                      Case{"SeveralLater", {Minute, 3 * Minute, 5 * Minute}, 10 * Minute, ""},
                      Case{"WithinAPeriod", {0, 4 * Minute}, 9 * Minute, "7"},
                      Case{"PeriodMovedPastOldRuns", {0}, 2 * Day, "6"},
                      Case{"OtherPeriodBefore", {5 * Minute}, 10 * Minute, "1"},
                      // A clock read earlier than before: runs ended since must not show.
                      Case{"EarlierInstant", {10 * Minute}, 2 * Minute, ""}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace zelk::mock
