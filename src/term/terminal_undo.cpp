#include "term/terminal_undo.hpp"

#include <array>
#include <atomic>
#include <cstdlib>
#include <utility>

#include "platform/stream_io.hpp"

namespace zelk::term {
namespace {

// Written by the loop's thread before each change; read by RunUrgently, which calls nothing
// but the steps' own restore functions and the urgent write.
struct Urgent {
  std::atomic<int> OutputFd{-1};
  std::array<UrgentUndo, TerminalUndo::kMaxUrgent> Steps{};
  std::atomic<int> Count{0};
};

Urgent urgent;

}  // namespace

void TerminalUndo::Push(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

void TerminalUndo::Push(std::function<void()> undo, UrgentUndo step) {
  const int index = urgent.Count.load();
  // A fixed set of changes: more than fit is a mistake in the program, not in its input.
  if (index >= kMaxUrgent) std::abort();
  urgent.OutputFd = outputFd_;
  urgent.Steps[static_cast<std::size_t>(index)] = step;
  urgent.Count = index + 1;
  undo_.push_back([undo = std::move(undo), index] {
    undo();
    // Never raises the count again after an urgent run dropped every step.
    if (urgent.Count.load() > index) urgent.Count = index;
  });
}

void TerminalUndo::Unwind() {
  while (!undo_.empty()) {
    const std::function<void()> undo = std::move(undo_.back());
    undo_.pop_back();
    undo();
  }
}

void TerminalUndo::RunUrgently() noexcept {
  SuspendUrgently();
  urgent.Count = 0;
}

void TerminalUndo::SuspendUrgently() noexcept {
  for (int index = urgent.Count.load() - 1; index >= 0; --index) {
    const UrgentUndo& step = urgent.Steps[static_cast<std::size_t>(index)];
    if (step.Restore != nullptr) {
      step.Restore();
    } else {
      platform::WriteAllUrgently(urgent.OutputFd.load(), step.Bytes);
    }
  }
}

}  // namespace zelk::term
