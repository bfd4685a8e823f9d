#include <io.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <utility>

#include "platform/stream_io.hpp"
#include "platform/terminal.hpp"
#include "term/terminal_session.hpp"
#include "term/terminal_write.hpp"

namespace zelk::term {
namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// The console as we found it.
struct ConsoleModes {
  DWORD Input = 0;
  DWORD Output = 0;
  UINT InputCodePage = 0;
  UINT OutputCodePage = 0;
};

void restore(HANDLE input, HANDLE output, const ConsoleModes& modes) {
  SetConsoleMode(input, modes.Input);
  SetConsoleMode(output, modes.Output);
  SetConsoleCP(modes.InputCodePage);
  SetConsoleOutputCP(modes.OutputCodePage);
}

// One undo step in a form the console-event handler may carry out on its own thread while the
// loop does not answer: write bytes, or restore the modes.
struct EmergencyStep {
  std::string_view Bytes;  // always a literal, so it stays valid
  bool RestoresModes = false;
};

struct Emergency {
  int OutputFd = -1;
  HANDLE Input = INVALID_HANDLE_VALUE;
  HANDLE Output = INVALID_HANDLE_VALUE;
  ConsoleModes Saved{};
  std::array<EmergencyStep, 8> Steps{};
  std::atomic<int> Count{0};
  std::atomic<const platform::Waker*> LoopWake{nullptr};
  std::atomic<int> KilledBy{0};
};

Emergency emergency;
std::atomic<bool> sessionOpen{false};

void restoreFromHandler() {
  for (int index = emergency.Count.load() - 1; index >= 0; --index) {
    const EmergencyStep& step = emergency.Steps[static_cast<std::size_t>(index)];
    if (step.RestoresModes) {
      restore(emergency.Input, emergency.Output, emergency.Saved);
    } else {
      [[maybe_unused]] const auto ignored = platform::WriteAll(emergency.OutputFd, step.Bytes);
    }
  }
  emergency.Count = 0;
}

// ctrl+break, closing the console, logoff or shutdown (ctrl+c is a key while the loop runs).
// The first asks the loop to end, which restores the console on its own thread; a second, or
// one before the loop runs, restores it here and lets the event end the process.
bool onTermination(int request) {
  if (emergency.KilledBy.exchange(request) == 0) {
    if (const platform::Waker* wake = emergency.LoopWake.load()) {
      wake->Raise();
      return true;
    }
  }
  restoreFromHandler();
  return false;
}

void pushEmergency(EmergencyStep step) {
  const int index = emergency.Count.load();
  emergency.Steps[static_cast<std::size_t>(index)] = step;
  emergency.Count = index + 1;
}

}  // namespace

Result<std::unique_ptr<TerminalSession>> TerminalSession::Open(const Options& options) {
  const bool onTerminal = !options.FixedSize;
  if (onTerminal) {
    if (!platform::IsTerminal(options.InputFd)) return Fail("standard input is not a terminal");
    if (!platform::IsTerminal(options.OutputFd)) return Fail("standard output is not a terminal");
    if (sessionOpen.exchange(true)) return Fail("the terminal is already in use by another loop");
  }
  std::unique_ptr<TerminalSession> session(new TerminalSession(options));
  if (onTerminal) {
    session->undo_.emplace_back([] { sessionOpen = false; });
    emergency.OutputFd = options.OutputFd;
    emergency.KilledBy = 0;
    session->termination_ = std::make_unique<platform::TerminationGuard>(onTermination);
    session->undo_.emplace_back([session = session.get()] { session->termination_.reset(); });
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
  }
  return session;
}

TerminalSession::~TerminalSession() {
  for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
}

// Keys arrive as records (ctrl+c among them, as a key), the window's size changes as records
// too; output is UTF-8 with escape sequences, which the console must understand: without them
// the screen cannot be drawn, so such a console is refused.
Result<> TerminalSession::enterRawMode() {
  const HANDLE input = handleOf(options_.InputFd);
  const HANDLE output = handleOf(options_.OutputFd);
  ConsoleModes saved{.InputCodePage = GetConsoleCP(), .OutputCodePage = GetConsoleOutputCP()};
  if (GetConsoleMode(input, &saved.Input) == 0 || GetConsoleMode(output, &saved.Output) == 0) {
    return Fail("reading console modes: " + std::to_string(GetLastError()));
  }
  emergency.Input = input;
  emergency.Output = output;
  emergency.Saved = saved;
  const int step = emergency.Count.load();
  pushEmergency(EmergencyStep{.RestoresModes = true});
  undo_.emplace_back([input, output, saved, step] {
    restore(input, output, saved);
    emergency.Count = step;
  });
  const DWORD rawInput = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
  const DWORD vtOutput =
      ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
  if (SetConsoleMode(output, vtOutput) == 0) {
    return Fail("this console does not understand escape sequences");
  }
  if (SetConsoleMode(input, rawInput) == 0 || SetConsoleCP(CP_UTF8) == 0 ||
      SetConsoleOutputCP(CP_UTF8) == 0) {
    return Fail("setting console modes: " + std::to_string(GetLastError()));
  }
  return {};
}

Result<> TerminalSession::writeStep(std::string_view enter, std::string_view leave) {
  const int fd = options_.OutputFd;
  if (options_.FixedSize) {
    undo_.emplace_back(
        [fd, leave] { [[maybe_unused]] const auto ignored = WriteToTerminal(fd, leave); });
  } else {
    const int step = emergency.Count.load();
    pushEmergency(EmergencyStep{.Bytes = leave});
    undo_.emplace_back([fd, leave, step] {
      [[maybe_unused]] const auto ignored = WriteToTerminal(fd, leave);
      emergency.Count = step;
    });
  }
  return WriteToTerminal(fd, enter);
}

// Resizes are found among the input records; the wake-up tells the loop about them, and about
// a termination request.
Result<> TerminalSession::watchResizes() {
  auto wake = platform::Waker::New();
  if (!wake) return Fail(wake.error());
  resizes_ = *std::move(wake);
  emergency.LoopWake = resizes_.get();
  undo_.emplace_back([this] {
    emergency.LoopWake = nullptr;
    resizes_.reset();
  });
  return {};
}

Result<WindowSizeMsg> TerminalSession::Size() const {
  if (options_.FixedSize) return *options_.FixedSize;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(handleOf(options_.OutputFd), &info) == 0) {
    return Fail("reading the window size: " + std::to_string(GetLastError()));
  }
  return WindowSizeMsg{info.srWindow.Right - info.srWindow.Left + 1,
                       info.srWindow.Bottom - info.srWindow.Top + 1};
}

Result<std::optional<std::string>> TerminalSession::ReadInput() {
  if (options_.FixedSize) {
    char buffer[4096];
    const auto count = platform::ReadAvailable(options_.InputFd, buffer);
    if (!count) return Fail(count.error());
    if (!*count) return std::optional<std::string>();
    if (**count == 0) return Fail("input closed");
    return std::optional<std::string>(std::in_place, buffer, **count);
  }
  std::array<INPUT_RECORD, 64> records{};
  DWORD count = 0;
  if (ReadConsoleInputW(handleOf(options_.InputFd), records.data(),
                        static_cast<DWORD>(records.size()), &count) == 0) {
    return Fail("reading console input: " + std::to_string(GetLastError()));
  }
  std::string bytes;
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT && resizes_) resizes_->Raise();
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    keys_.Translate(ConsoleKey{.KeyDown = key.bKeyDown != 0,
                               .VirtualKey = key.wVirtualKeyCode,
                               .Char = static_cast<char16_t>(key.uChar.UnicodeChar),
                               .ControlKeys = key.dwControlKeyState,
                               .Repeat = key.wRepeatCount},
                    bytes);
  }
  if (bytes.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(bytes));
}

int TerminalSession::KilledBy() const { return options_.FixedSize ? 0 : emergency.KilledBy.load(); }

std::optional<platform::Waitable> TerminalSession::ResizeWake() const {
  if (!resizes_) return std::nullopt;
  return resizes_->Handle();
}

void TerminalSession::DrainResizes() const {
  if (resizes_) resizes_->Clear();
}

}  // namespace zelk::term
