/*
 * Two atomics link the termination handler to the loop: the wake-up to raise and the request to
 * read afterwards.
 */
#include "term/loop_termination.hpp"

#include <atomic>

#include "term/terminal_undo.hpp"

namespace zelk::term {
namespace {

std::atomic<const platform::Waker*> loopWake{nullptr};
std::atomic<int> received{0};

}  // namespace

bool LoopTermination::Answer(int request) noexcept {
  // The request is stored before the wake-up is raised, so the woken loop finds it.
  if (received.exchange(request) == 0) {
    if (const platform::Waker* wake = loopWake.load()) {
      wake->Raise();
      return true;
    }
  }
  TerminalUndo::RunUrgently();
  return false;
}

void LoopTermination::WakeOnRequest(const platform::Waker* wake) noexcept { loopWake = wake; }

int LoopTermination::Received() noexcept { return received.load(); }

void LoopTermination::Reset() noexcept { received = 0; }

}  // namespace zelk::term
