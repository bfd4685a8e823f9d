/*
 * Takes over a terminal in steps and registers each step's undo before or right after taking it,
 * so destroying the session at any point reverts what was done. Open builds the session, and the
 * loop then polls it through ReadInput and ResizeWake. One waker serves both window resizes and
 * termination requests, so after a wake-up the loop drains it and asks KilledBy which it was. With
 * FixedSize set, only the escape sequences are written.
 */
#include "term/terminal_session.hpp"

#include <atomic>
#include <utility>

#include "platform/stream_io.hpp"
#include "platform/terminal.hpp"
#include "term/loop_termination.hpp"
#include "term/terminal_write.hpp"

namespace zelk::term {
namespace {

// One terminal, one session: the termination handler serves a single set of undo steps.
std::atomic<bool> sessionOpen{false};

}  // namespace

Result<std::unique_ptr<TerminalSession>> TerminalSession::Open(const Options& options) {
  const bool onTerminal = !options.FixedSize;
  if (onTerminal) {
    if (!platform::IsTerminal(options.InputFd)) return Fail("standard input is not a terminal");
    if (!platform::IsTerminal(options.OutputFd)) return Fail("standard output is not a terminal");
    // A refused second caller returns before a session exists, so no undo of its own can clear the
    // flag the first one holds.
    if (sessionOpen.exchange(true)) return Fail("the terminal is already in use by another loop");
  }
  // From here on, returning early destroys the session, which undoes the steps taken so far.
  std::unique_ptr<TerminalSession> session(new TerminalSession(options));
  if (onTerminal) {
    session->undo_.Push([] { sessionOpen = false; });
    // Resetting after the guard is installed could erase a request that had just arrived.
    LoopTermination::Reset();
    session->termination_ = std::make_unique<platform::TerminationGuard>(LoopTermination::Answer);
    // The raw pointer stays valid when the unique_ptr is returned, since the session itself stays
    // on the heap.
    session->undo_.Push([session = session.get()] { session->termination_.reset(); });
    if (auto raw = session->enterRawMode(); !raw) return Fail(raw.error());
  }
  if (options.AltScreen) {
    if (auto step = session->writeStep("\x1b[?1049h", "\x1b[?1049l"); !step) {
      return Fail(step.error());
    }
  }
  for (const auto& [enter, leave] : {std::pair{"\x1b[?25l", "\x1b[?25h"},         // hidden cursor
                                     std::pair{"\x1b[?7l", "\x1b[?7h"},           // no line wrap
                                     std::pair{"\x1b[?2004h", "\x1b[?2004l"}}) {  // paste
    if (auto step = session->writeStep(enter, leave); !step) return Fail(step.error());
  }
  if (onTerminal) {
    if (auto watching = session->watchResizes(); !watching) return Fail(watching.error());
    if (auto watching = session->watchSuspension(); !watching) return Fail(watching.error());
  }
  return session;
}

// Unwinding in the destructor's body matters: the steps use members such as resizes_ and
// termination_, which are still alive here.
TerminalSession::~TerminalSession() { undo_.Unwind(); }

// Both sequences are kept as views, so callers must pass text that outlives the session, such as
// literals. The undo is pushed first, so an `enter` that fails halfway is still reverted.
Result<> TerminalSession::writeStep(std::string_view enter, std::string_view leave) {
  const int fd = options_.OutputFd;
  auto undo = [fd, leave] { [[maybe_unused]] const auto ignored = WriteToTerminal(fd, leave); };
  // On pipes no handler can run: no urgent form is needed.
  if (options_.FixedSize) {
    undo_.Push(undo);
  } else {
    undo_.Push(undo, UrgentUndo{.Bytes = leave});
  }
  entered_.push_back(enter);
  return WriteToTerminal(fd, enter);
}

Result<> TerminalSession::watchResizes() {
  auto wake = platform::Waker::New();
  if (!wake) return Fail(wake.error());
  resizes_ = *std::move(wake);
  LoopTermination::WakeOnRequest(resizes_.get());
  // The handler's pointer is cleared before the waker is destroyed; otherwise a late request would
  // raise a dead object.
  undo_.Push([this] {
    LoopTermination::WakeOnRequest(nullptr);
    resizes_.reset();
  });
  return watchPlatformResizes();
}

Result<std::optional<std::string>> TerminalSession::ReadInput() {
  if (options_.FixedSize) return readBytes();
  return readTerminalInput();
}

// No value means nothing to read yet, while a count of zero means end of input and becomes an
// error, which ends the loop.
Result<std::optional<std::string>> TerminalSession::readBytes() const {
  char buffer[4096];
  const auto count = platform::ReadAvailable(options_.InputFd, buffer);
  if (!count) return Fail(count.error());
  if (!*count) return std::optional<std::string>();
  if (**count == 0) return Fail("input closed");
  return std::optional<std::string>(std::in_place, buffer, **count);
}

int TerminalSession::KilledBy() const {
  return options_.FixedSize ? 0 : LoopTermination::Received();
}

std::optional<platform::Waitable> TerminalSession::ResizeWake() const {
  if (!resizes_) return std::nullopt;
  return resizes_->Handle();
}

// Called before the loop looks at what happened, so a request arriving after the clear raises the
// waker again.
void TerminalSession::DrainResizes() const {
  if (resizes_) resizes_->Clear();
}

}  // namespace zelk::term
