// The terminal UI loop: runs an App in the model–update–view style on a terminal until the
// App asks to quit, and puts the terminal back as it found it on every way out.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/error.hpp"
#include "term/message.hpp"

namespace zelk::term {

// The three functions of a program. They are called only on the loop's thread, one message
// at a time, so whatever state they share needs no lock.
struct App {
  // Called once before the first message; its command (if any) starts the program's work.
  std::function<Cmd()> Init;
  // Called for every message that is not an instruction to the loop (QuitMsg, BatchMsg,
  // TimerMsg); returns the next command, or an empty one.
  std::function<Cmd(const Msg&)> Update;
  // The whole screen as text, lines separated by "\n". Must not change state.
  std::function<std::string()> View;
};

struct Options {
  int InputFd = 0;
  int OutputFd = 1;
  // Draw on the terminal's alternate screen, so the user's screen comes back untouched.
  bool AltScreen = false;
  // For tests: run on plain descriptors (pipes) as if on a terminal of this size. The loop
  // then neither requires terminals nor changes terminal modes or signal handlers; it still
  // writes the same escape sequences, so the output can be inspected.
  std::optional<WindowSizeMsg> FixedSize;
};

// Runs the loop until a QuitMsg arrives: puts the terminal in raw mode (keys arrive one by
// one, ctrl+c included), hides the cursor, enables bracketed paste and optionally switches to
// the alternate screen; delivers the window size at start and after every resize, key and
// paste messages, command results and timer messages to Update; draws View after updates
// (only when it changed, at most 60 frames per second). Fails without touching the terminal
// when the descriptors are not terminals. SIGINT, SIGTERM or SIGHUP end the loop with the
// error "terminated by SIGTERM" (and so on), the terminal restored; a second one while the
// loop has not got there yet restores the terminal and ends the process at once. Commands
// still running when the loop ends are not waited for; their results are dropped.
Result<> Run(App app, const Options& options);

}  // namespace zelk::term
