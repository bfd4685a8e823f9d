/*
 * Implements the console side of the session with Win32 calls. Keys and window resizes arrive in
 * one queue of input records, so a single read both gathers the typed bytes and raises the resize
 * wake-up. A resize is therefore noticed only when input is read, and Size() is then asked for the
 * new measure.
 */
#include <io.h>
#include <windows.h>

#include <array>
#include <string>

#include "platform/console_windows.hpp"
#include "platform/system_error_windows.hpp"
#include "term/console_setup.hpp"
#include "term/terminal_session.hpp"

namespace zelk::term {
namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

// The console is kept in a member declared before undo_, so it is destroyed after undo_ has
// unwound.
Result<> TerminalSession::enterRawMode() {
  console_ = platform::ConsoleOf(options_.InputFd, options_.OutputFd);
  return EnterLoopConsole(*console_, undo_);
}

// Resizes are found among the input records (ReadInput raises the wake-up for them).
Result<> TerminalSession::watchPlatformResizes() { return {}; }

// A console has no job control: the process is never stopped and continued.
Result<> TerminalSession::watchSuspension() { return {}; }
bool TerminalSession::TakeResumed() const { return false; }
Result<> TerminalSession::Reenter() { return {}; }

Result<WindowSizeMsg> TerminalSession::Size() const {
  if (options_.FixedSize) return *options_.FixedSize;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(handleOf(options_.OutputFd), &info) == 0) {
    return Fail("reading the window size: " + platform::SystemErrorText(GetLastError()));
  }
  // The window's edges are inclusive, hence the + 1: Left 0 and Right 119 make 120 columns. The
  // visible window is measured, not the scroll-back buffer.
  return WindowSizeMsg{info.srWindow.Right - info.srWindow.Left + 1,
                       info.srWindow.Bottom - info.srWindow.Top + 1};
}

Result<std::optional<std::string>> TerminalSession::readTerminalInput() {
  std::array<INPUT_RECORD, 64> records{};
  DWORD count = 0;
  // Waits until at least one record is there and takes at most 64; further ones stay queued for
  // the next call.
  if (ReadConsoleInputW(handleOf(options_.InputFd), records.data(),
                        static_cast<DWORD>(records.size()), &count) == 0) {
    return Fail("reading console input: " + platform::SystemErrorText(GetLastError()));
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
  // A batch without key bytes, such as a lone resize, is a success with no value, not the end of
  // the input.
  if (bytes.empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(bytes));
}

}  // namespace zelk::term
