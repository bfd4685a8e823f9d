// Messages and commands of the terminal UI loop. A command runs on a worker thread and
// yields exactly one message; a few message types are instructions to the loop itself.
#pragma once

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelk::term {

using Msg = std::any;
// An empty Cmd means "no command".
using Cmd = std::function<Msg()>;

// A key press, by name: "q", "j", "1", "ctrl+c", "esc", "up", "down", "enter", ...
struct KeyMsg {
  std::string Key;
};

// Text pasted into the terminal, delivered whole so that it never reads as key presses.
struct PasteMsg {
  std::string Text;
};

// The terminal size in character cells, at start and after every resize.
struct WindowSizeMsg {
  std::int64_t Width = 0;
  std::int64_t Height = 0;
};

// Instructions to the loop, produced by the commands below.
struct QuitMsg {};
struct BatchMsg {
  std::vector<Cmd> Cmds;
};
struct TimerMsg {
  std::chrono::milliseconds After;
  std::function<Msg()> Fire;
};
struct EmitMsg {
  std::string Bytes;
};

// Ends the loop after the current update.
Cmd Quit();
// Runs every non-empty command concurrently; empty when none is given.
Cmd Batch(std::vector<Cmd> cmds);
// A one-shot timer: `fire` is called on the loop after `after` and its message delivered.
Cmd Tick(std::chrono::milliseconds after, std::function<Msg()> fire);
// Writes `bytes` to the terminal at once, between two frames: for sequences that change
// nothing on the screen, such as the bell or a desktop notification.
Cmd Emit(std::string bytes);

}  // namespace zelk::term
