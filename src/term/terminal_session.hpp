// The terminal as the loop uses it, set up in steps that are each undone, in reverse order,
// when the session ends: on quit, on an escaping exception, when setup fails half-way, and
// after a terminating signal (platform::TerminationGuard), which wakes the loop to end it
// (KilledBy). A second such signal, or one that arrives before the loop runs, is handled
// through a signal-safe copy of the same undo steps, after which the process dies of the
// signal as it would have without us.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "platform/console.hpp"
#include "platform/event_wait.hpp"
#include "platform/termination.hpp"
#include "term/console_keys.hpp"
#include "term/message.hpp"
#include "term/program.hpp"
#include "term/terminal_undo.hpp"

namespace zelk::term {

class TerminalSession {
 public:
  // Checks that input and output are terminals, then switches to raw mode, the alternate
  // screen (if asked), a hidden cursor, no line wrap (long lines are cut at the right edge
  // instead of pushing the frame down) and bracketed paste, and watches for resizes. With a
  // fixed size (tests on pipes) only the escape sequences are written.
  static Result<std::unique_ptr<TerminalSession>> Open(const Options& options);

  // Undoes every step.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  Result<WindowSizeMsg> Size() const;
  // What the user typed since the last call, as the bytes a terminal sends for it (call it when
  // input is ready): nothing when what was ready held no key (a resize on Windows); fails with
  // the system's reason, or "input closed" at the end of the input.
  Result<std::optional<std::string>> ReadInput();
  // Ready after the window was resized (nothing with a fixed size); Size() then tells the new
  // size, and DrainResizes() lowers it.
  std::optional<platform::Waitable> ResizeWake() const;
  void DrainResizes() const;
  // The terminating signal that asked the loop to end (it also raises ResizeWake), or 0.
  int KilledBy() const;
  // Whether the process was stopped and has continued since the last call (POSIX job control;
  // it also raises ResizeWake): the terminal is then as the shell left it, and Reenter makes
  // the session's changes again. On SIGTSTP the terminal is restored before the process stops.
  bool TakeResumed() const;
  Result<> Reenter();

 private:
  explicit TerminalSession(const Options& options) : options_(options), undo_(options.OutputFd) {}

  Result<> writeStep(std::string_view enter, std::string_view leave);
  Result<> watchResizes();
  // What differs per platform (terminal_session_posix.cpp, terminal_session_windows.cpp).
  Result<> enterRawMode();
  Result<> watchPlatformResizes();
  // SIGTSTP and SIGCONT on POSIX; a console has no job control.
  Result<> watchSuspension();
  Result<std::optional<std::string>> readTerminalInput();

  // The bytes that arrived on a plain descriptor (tests on pipes, and POSIX terminals).
  Result<std::optional<std::string>> readBytes() const;

  Options options_;
  std::unique_ptr<platform::TerminationGuard> termination_;
  std::unique_ptr<platform::Waker> resizes_;
  // Windows: the console whose modes the loop changed.
  std::unique_ptr<platform::Console> console_;
  TerminalUndo undo_;
  // The escape sequences that entered the session's screen modes, for Reenter.
  std::vector<std::string_view> entered_;
  // Windows: keys arrive as console records, translated into terminal bytes.
  ConsoleKeyTranslator keys_;
};

}  // namespace zelk::term
