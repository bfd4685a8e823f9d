// The answer to ctrl+break, the console's close, SIGTERM and their kind: end the loop when it
// can, otherwise restore the terminal at once and let the request end the process.
#include "term/loop_termination.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_wait.hpp"
#include "term/terminal_undo.hpp"

namespace zelk::term {
namespace {

// Requests as the platforms number them; only their identity matters here.
constexpr int kFirstRequest = 21;
constexpr int kSecondRequest = 22;

int urgentRestores = 0;
void countRestore() noexcept { ++urgentRestores; }

struct Case {
  std::string Name;
  bool LoopRuns;
  std::vector<int> Requests;
  bool ProcessGoesOn;  // what the last answer tells the system
  bool LoopWoken;
  int UrgentRestores;
  int Received;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

class LoopTerminationTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    urgentRestores = 0;
    LoopTermination::Reset();
  }
  void TearDown() override {
    LoopTermination::WakeOnRequest(nullptr);
    LoopTermination::Reset();
  }
};

TEST_P(LoopTerminationTest, EndsTheLoopOrRestoresAtOnce) {
  const Case& c = GetParam();
  auto wake = platform::Waker::New();
  ASSERT_TRUE(wake) << wake.error().Text();
  if (c.LoopRuns) LoopTermination::WakeOnRequest(wake->get());
  TerminalUndo undo(-1);
  undo.Push([] {}, UrgentUndo{.Restore = countRestore});

  bool goesOn = false;
  for (const int request : c.Requests) goesOn = LoopTermination::Answer(request);

  EXPECT_EQ(goesOn, c.ProcessGoesOn);
  const platform::Waitable watched[] = {(*wake)->Handle()};
  const auto ready = platform::WaitForAny(watched, std::chrono::milliseconds(0));
  ASSERT_TRUE(ready) << ready.error().Text();
  EXPECT_EQ(ready->test(0), c.LoopWoken);
  EXPECT_EQ(urgentRestores, c.UrgentRestores);
  EXPECT_EQ(LoopTermination::Received(), c.Received);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LoopTerminationTest,
    ::testing::Values(
        // The loop restores the terminal itself and reports the request.
        Case{"FirstWhileTheLoopRuns", true, {kFirstRequest}, true, true, 0, kFirstRequest},
        // The loop did not get there in time: the user asked again.
        Case{"SecondWhileTheLoopRuns",
             true,
             {kFirstRequest, kSecondRequest},
             false,
             true,
             1,
             kSecondRequest},
        Case{"BeforeTheLoopRuns", false, {kFirstRequest}, false, false, 1, kFirstRequest}),
    [](const auto& test) { return test.param.Name; });

}  // namespace
}  // namespace zelk::term
