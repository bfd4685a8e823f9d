#include "domain/run_status.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelk::domain {
namespace {

struct StatusCase {
  const char* name;
  const char* word;
  StatusClass expected;
  bool terminal;
  bool decided;  // counts in the summary line's rate
};

class StatusClassTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusClassTest, EveryRuleReadsTheSameClass) {
  const StatusCase& c = GetParam();
  const StatusClass status = ClassifyStatus(c.word);
  EXPECT_EQ(status, c.expected);
  EXPECT_EQ(IsTerminal(c.word), c.terminal);
  EXPECT_EQ(IsFailure(c.word), c.expected == StatusClass::Failure);
  // Finished without passing: failure and cancelled, never an unknown word.
  EXPECT_EQ(EndedBadly(c.word), c.terminal && c.expected != StatusClass::Success);
  EXPECT_EQ(CountsInRate(status, RateBase::Finished), c.terminal);
  EXPECT_EQ(CountsInRate(status, RateBase::Decided), c.decided);
}

// The name becomes the test's suffix, which GoogleTest needs to be non-empty and unique, so the
// empty word is listed as Empty.
INSTANTIATE_TEST_SUITE_P(
    Words, StatusClassTest,
    ::testing::Values(StatusCase{"Success", "success", StatusClass::Success, true, true},
                      StatusCase{"Failure", "failure", StatusClass::Failure, true, true},
                      // Finished but neither passed nor failed: only the trends rate it.
                      StatusCase{"Cancelled", "cancelled", StatusClass::Cancelled, true, false},
                      StatusCase{"Running", "running", StatusClass::Running, false, false},
                      StatusCase{"Queued", "queued", StatusClass::Queued, false, false},
                      StatusCase{"Pending", "pending", StatusClass::Queued, false, false},
                      // Words are compared exactly: another case or spelling is unknown.
                      StatusCase{"CapitalFailure", "Failure", StatusClass::Other, false, false},
                      StatusCase{"Canceled", "canceled", StatusClass::Other, false, false},
                      StatusCase{"Empty", "", StatusClass::Other, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zelk::domain
