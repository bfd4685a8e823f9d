// The pager on POSIX: the interrupt key belongs to it for as long as it runs, also while we are
// still writing a report larger than the pipe holds, and our own handling comes back after.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pager.hpp"

namespace zelk::platform {
namespace {

volatile std::sig_atomic_t interruptsSeen = 0;

void countInterrupt(int) { interruptsSeen = interruptsSeen + 1; }

// Exits 0 when the writer outlived an interrupt sent while it was blocked on a full pipe, gave
// the pager everything and got its own handler back; otherwise says what went wrong.
[[noreturn]] void writeThroughAnInterrupt() {
  struct sigaction ours {};
  ours.sa_handler = countInterrupt;
  sigaction(SIGINT, &ours, nullptr);
  // Reading a little first proves we are writing by then; the pause leaves the rest of the
  // report waiting on a full pipe when the key comes.
  auto pager = Pager::Start(
      {"sh", "-c", "head -c 1 >/dev/null; kill -INT $PPID; sleep 0.2; cat >/dev/null"});
  if (!pager) {
    std::fprintf(stderr, "start: %s\n", pager.error().Text().c_str());
    std::_Exit(2);
  }
  const std::string report(1 << 20, 'x');
  if (!(*pager)->Write(report)) {
    std::fputs("the pager stopped reading\n", stderr);
    std::_Exit(3);
  }
  (*pager)->Wait();
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  if (now.sa_handler != countInterrupt) {
    std::fputs("our interrupt handler was not restored\n", stderr);
    std::_Exit(4);
  }
  if (interruptsSeen != 0) {
    std::fputs("the pager's interrupt reached our handler\n", stderr);
    std::_Exit(5);
  }
  std::_Exit(0);
}

TEST(PosixPager, InterruptWhileWritingIsThePagersAndOursComesBack) {
  EXPECT_EXIT(writeThroughAnInterrupt(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zelk::platform
