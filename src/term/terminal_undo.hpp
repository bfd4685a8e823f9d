// The changes a program makes to the terminal, each registered with its undo before it is made
// (so there is no moment in which a change is made but not known), and undone newest first when
// the undo ends: on quit, on an exception escaping the loop, and when setup fails half-way.
//
// A change may also carry an urgent form, for when the loop cannot undo it in time: a signal
// handler (POSIX) or the console's event thread (Windows) runs the urgent forms of the changes
// still in place, newest first, just before the process ends.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace zelk::term {

struct UrgentUndo {
  // Written to the terminal; always a literal, so it stays valid.
  std::string_view Bytes;
  // When set, called instead of writing Bytes. It may only do what a signal handler may do on
  // POSIX, and it finds what it restores in static storage.
  void (*Restore)() noexcept = nullptr;
};

class TerminalUndo {
 public:
  // The urgent forms that fit at once; the loop makes a handful of changes.
  static constexpr int kMaxUrgent = 16;

  // `outputFd`: where urgent bytes are written. Urgent forms are kept in static storage, so
  // at most one TerminalUndo may hold them at a time.
  explicit TerminalUndo(int outputFd) : outputFd_(outputFd) {}
  ~TerminalUndo() { Unwind(); }
  TerminalUndo(const TerminalUndo&) = delete;
  TerminalUndo& operator=(const TerminalUndo&) = delete;

  // Call before making the change. Only the loop's thread pushes and unwinds.
  void Push(std::function<void()> undo);
  void Push(std::function<void()> undo, UrgentUndo urgent);

  // Undoes every change still in place, newest first. The change's urgent form is dropped
  // only after the undo ran, so an urgent run in between repeats an undo rather than miss one.
  void Unwind();

  // Runs the urgent forms of the changes still in place, newest first, then forgets them, so
  // a second call does nothing. Async-signal-safe.
  static void RunUrgently() noexcept;
  // The same, but the urgent forms are kept: the process is about to stop (job control) and
  // makes the changes again when it continues. Async-signal-safe.
  static void SuspendUrgently() noexcept;

 private:
  int outputFd_;
  std::vector<std::function<void()>> undo_;
};

}  // namespace zelk::term
