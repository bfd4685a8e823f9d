// A program running in a pseudo-terminal, with a real terminal emulator (libvterm) reading
// what it draws, so end-to-end tests can look at the screen the way a user would, type keys,
// resize the window, send signals and check what the program left behind in the terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/virtual_screen.hpp"

namespace zelk::testing {

// What to start and in which terminal.
struct PtyCommand {
  std::string Program;            // path of the executable
  std::vector<std::string> Args;  // arguments after the program name
  // "NAME=value" entries set on top of the environment (or instead of it, see below);
  // TERM is xterm-256color unless given here.
  std::vector<std::string> Env;
  bool InheritEnv = true;  // start from this process's environment
  std::string WorkDir;     // empty: this process's working directory
  int Rows = 24;
  int Cols = 80;
  // What the terminal answers when asked for its background colour (OSC 11), as a terminal
  // with that background would, ahead of what it answers after; empty: it does not answer.
  std::string BackgroundAnswer;
};

// How a program ended.
struct ExitStatus {
  bool Exited = false;  // ended by exit(): Code is its status
  int Code = 0;
  bool Signaled = false;  // killed by a signal: Signal is its number
  int Signal = 0;
};

class PtyTerminal {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

  // Starts the program; the error text says what failed.
  static std::unique_ptr<PtyTerminal> Start(const PtyCommand& command, std::string* error);

  // Kills the program if it still runs and reaps it.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // The screen as text rows (trailing blanks removed), after reading all pending output.
  std::vector<std::string> Rows();
  // The rows joined with "\n": handy in failure messages.
  std::string Screen();
  // Whether `text` is somewhere on the screen.
  bool Shows(std::string_view text);

  // Reads output until `done` holds or `timeout` passes; returns whether it held.
  bool WaitUntil(const std::function<bool(PtyTerminal&)>& done,
                 std::chrono::milliseconds timeout = kDefaultTimeout);
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);

  // Types bytes as the keyboard would ("q", "\x1b[A", "\x03" ...).
  void Send(std::string_view bytes);
  // Changes the window size (the kernel sends SIGWINCH to the program).
  void Resize(int rows, int cols);
  // Sends `signal` to the program; under ThreadSanitizer not before it has run for a second
  // (see the definition).
  void Kill(int signal);

  // Waits for the program to end, reading its output meanwhile; nothing when it is still
  // running after `timeout`.
  std::optional<ExitStatus> WaitExit(std::chrono::milliseconds timeout = kDefaultTimeout);

  // What the emulator knows about the terminal's modes, as last set by the program.
  bool AltScreen();
  bool CursorVisible();
  // Whether the cell at `row`, `col` (from 0) is drawn in reverse video.
  bool Reversed(int row, int col);

  // The terminal's line discipline settings now, and as they were before the program started
  // (to check that raw mode was undone).
  termios Modes() const;
  // Sets them, as a shell does when a stopped program gives the terminal back to it.
  void SetModes(const termios& modes);
  const termios& InitialModes() const { return initialModes_; }

  // Every byte the program wrote so far, escape sequences included.
  const std::string& Output();

  pid_t Pid() const { return pid_; }

 private:
  PtyTerminal();
  // Reads whatever output is available within `wait` into the emulator.
  void pump(std::chrono::milliseconds wait);

  std::string backgroundAnswer_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the terminal's modes stay readable after the program ends
  pid_t pid_ = -1;
  Clock::time_point started_;
  std::optional<ExitStatus> exit_;
  termios initialModes_{};
  std::string output_;
  std::unique_ptr<VirtualScreen> screen_;
};

}  // namespace zelk::testing
