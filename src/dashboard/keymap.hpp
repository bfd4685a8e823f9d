// The dashboard's keys in one table: which keys, on which screens, what the help says about
// them and what they do. Key handling, the status bar's key reminder, the command's help text
// and the help overlay all read this table, so they cannot disagree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dashboard/model.hpp"

namespace zelk::dashboard {

// The screens a binding works on, as bits.
enum ScreenSet : unsigned {
  onTable = 1U << 0,
  onDetail = 1U << 1,
  onAnalysis = 1U << 2,  // trends, notifications, DORA, costs, performance
  onHelp = 1U << 3,      // the help drawn over any of them
  onEveryScreen = onTable | onDetail | onAnalysis | onHelp,
};

using KeyAction = Step (*)(const Model&);

// A key by the name the terminal loop gives it, and what it does.
struct BoundKey {
  std::string_view Key;
  KeyAction Action = nullptr;
};

// Keys that share one line of help ("j/k or ↑/↓").
struct Binding {
  std::vector<BoundKey> Keys;
  std::string_view Label;  // how the help texts name the keys
  std::string_view Help;
  std::string_view Hint;  // its word in the status bar's reminder; empty when not shown there
  unsigned Screens = 0;
};

// Every binding, in the order the help texts list them.
const std::vector<Binding>& Keymap();

// What `key` does on `screen` (one bit of ScreenSet), or null when it does nothing there.
KeyAction FindAction(std::string_view key, unsigned screen);

// The screen the keys act on: the help while it is shown, else the one `view` belongs to.
unsigned ScreenOf(ViewMode view, bool helpShown);

// "r:refresh  t:trends  ...": the hinted bindings, for the status bar.
std::string KeyReminder();

// One help line per binding: "  enter          view run detail".
std::string KeyHelpLine(const Binding& binding);

// The "Keys:" part of `zelk dashboard --help`: every binding's help line.
std::string KeysHelp();

}  // namespace zelk::dashboard
