/*
 * Checks that waiting on several wakers reports which of them were raised, whether before or
 * during the wait.
 */
#include "platform/event_wait.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zelk::platform {
namespace {

using namespace std::chrono_literals;

TEST(WaitForAny, SeesAWakeUpRaisedBeforeTheWait) {
  auto first = Waker::New();
  auto second = Waker::New();
  ASSERT_TRUE(first && second);
  (*second)->Raise();
  const Waitable watched[] = {(*first)->Handle(), (*second)->Handle()};
  auto ready = WaitForAny(watched, 5s);
  ASSERT_TRUE(ready);
  EXPECT_FALSE((*ready)[0]);
  EXPECT_TRUE((*ready)[1]);
}

TEST(WaitForAny, WakesForAnotherThreadAndSleepsAgainOnceCleared) {
  auto waker = Waker::New();
  ASSERT_TRUE(waker);
  const Waitable watched[] = {(*waker)->Handle()};
  std::thread raiser([&] {
    std::this_thread::sleep_for(50ms);
    (*waker)->Raise();
  });
  auto ready = WaitForAny(watched, 5s);
  // Joined before the assertions, because leaving the test with a joinable thread would end the
  // process.
  raiser.join();
  ASSERT_TRUE(ready);
  EXPECT_TRUE((*ready)[0]);

  (*waker)->Raise();
  (*waker)->Clear();
  // The waker was raised and cleared again, so the wait must run its full time; 90 ms allows for
  // timer rounding.
  const auto before = std::chrono::steady_clock::now();
  ready = WaitForAny(watched, 100ms);
  ASSERT_TRUE(ready);
  EXPECT_TRUE(ready->none());
  EXPECT_GE(std::chrono::steady_clock::now() - before, 90ms);
}

}  // namespace
}  // namespace zelk::platform
