// The dashboard's keys in one table: which keys, on which screens, what the help says about
// them and what they do. Key handling, the status bar's key reminder, the command's help text
// and the help overlay all read this table, so they cannot disagree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/model.hpp"

namespace zelk::dashboard {

// The screens the keys act on.
enum class Screen : std::uint8_t {
  Table,
  Detail,
  Analysis,  // trends, notifications, DORA, costs, performance, insights
  Help,      // the help drawn over any of them
};

// The screens a binding works on. A type of its own rather than bits in an integer, so that a
// set of screens cannot be passed where one screen is meant, nor the other way round.
class ScreenSet {
 public:
  constexpr ScreenSet(Screen screen) : bits_(bitOf(screen)) {}  // NOLINT: a screen is a set of one

  constexpr ScreenSet operator|(ScreenSet other) const { return ScreenSet(bits_ | other.bits_); }
  constexpr bool Contains(Screen screen) const { return (bits_ & bitOf(screen)) != 0; }
  constexpr bool operator==(const ScreenSet&) const = default;

 private:
  constexpr explicit ScreenSet(unsigned bits) : bits_(bits) {}
  static constexpr unsigned bitOf(Screen screen) { return 1U << static_cast<unsigned>(screen); }

  unsigned bits_;
};

constexpr ScreenSet operator|(Screen a, Screen b) { return ScreenSet(a) | b; }

constexpr ScreenSet kEveryScreen = Screen::Table | Screen::Detail | Screen::Analysis | Screen::Help;

// What a key pressed at `now` does; most keys do not depend on the time, scrolling does, as a
// screen's length can.
using KeyAction = Step (*)(const Model&, TimePoint now);

// A key by the name the terminal loop gives it, and what it does.
struct BoundKey {
  std::string_view Key;
  KeyAction Action = nullptr;
};

// How the status bar's reminder recalls a binding: "Label:Word".
struct KeyHint {
  std::string_view Word;  // empty: the binding is not recalled
  // The reminder lists its hints by this, smallest first; a narrow window drops them from the
  // first on, so the keys that must stay (quit, help) come last.
  int Order = 0;
  // The screens whose reminder recalls it; all the binding works on when absent.
  std::optional<ScreenSet> Screens;
};

// Keys that share one line of help ("j/k or ↑/↓").
struct Binding {
  std::vector<BoundKey> Keys;
  std::string_view Label;  // how the help texts name the keys
  std::string_view Help;
  KeyHint Hint;
  ScreenSet Screens;
};

// Every binding, in the order the help texts list them.
const std::vector<Binding>& Keymap();

// What `key` does on `screen`, or null when it does nothing there.
KeyAction FindAction(std::string_view key, Screen screen);

// The screen the keys act on: the help while it is shown, else the one `view` belongs to.
Screen ScreenOf(ViewMode view, bool helpShown);

// The status bar's reminder for `screen`, from the keymap, in the hints' order: "r:refresh",
// "t:trends", ... Only keys that work on the screen are recalled.
std::vector<std::string> KeyHints(Screen screen);

// How the key column of a help line is measured: in bytes, as the command's help text has
// always been laid out (its arrows line takes two columns less), or in display columns, so
// that on screen every description starts in the same column.
enum class KeyColumn : std::uint8_t { Bytes, DisplayColumns };

// One help line per binding: "  enter          view run detail".
std::string KeyHelpLine(const Binding& binding, KeyColumn measure = KeyColumn::Bytes);

// The "Keys:" part of `zelk dashboard --help`: every binding's help line.
std::string KeysHelp();

}  // namespace zelk::dashboard
