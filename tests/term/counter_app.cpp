// A tiny program on the terminal loop for the pseudo-terminal tests: it counts one-second
// ticks and shows the last key, paste and window size; "s" starts a command that takes a
// minute, "q" quits. With --inline it draws on the normal screen.
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "term/program.hpp"

namespace {

using namespace zelk::term;
using namespace std::chrono_literals;

struct TickMsg {};
struct SlowDoneMsg {};

struct Counter {
  int Ticks = 0;
  std::string LastKey = "none";
  std::size_t PastedBytes = 0;
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  bool SlowRunning = false;
};

Cmd tick() {
  return Tick(1s, [] { return Msg(TickMsg{}); });
}

}  // namespace

int main(int argc, char** argv) {
  const bool inlineMode = argc > 1 && std::string_view(argv[1]) == "--inline";
  Counter counter;
  App app{
      .Init = [] { return tick(); },
      .Update = [&counter](const Msg& msg) -> Cmd {
        if (const auto* key = std::any_cast<KeyMsg>(&msg)) {
          if (key->Key == "q") return Quit();
          counter.LastKey = key->Key;
          if (key->Key == "s") {
            counter.SlowRunning = true;
            return [] {
              std::this_thread::sleep_for(60s);
              return Msg(SlowDoneMsg{});
            };
          }
        } else if (const auto* paste = std::any_cast<PasteMsg>(&msg)) {
          counter.PastedBytes = paste->Text.size();
        } else if (const auto* size = std::any_cast<WindowSizeMsg>(&msg)) {
          counter.Width = size->Width;
          counter.Height = size->Height;
        } else if (msg.type() == typeid(TickMsg)) {
          ++counter.Ticks;
          return tick();
        }
        return {};
      },
      .View =
          [&counter] {
            return fmt::format("count: {}\nkey: {}\npaste: {} bytes\nsize: {}x{}{}", counter.Ticks,
                               counter.LastKey, counter.PastedBytes, counter.Width, counter.Height,
                               counter.SlowRunning ? "\nslow command running" : "");
          },
  };
  if (auto ran = Run(app, Options{.AltScreen = !inlineMode}); !ran) {
    std::fprintf(stderr, "term_counter_app: %s\n", ran.error().Text().c_str());
    return 1;
  }
  return 0;
}
