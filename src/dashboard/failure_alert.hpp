// Telling the user that runs newly failed while the dashboard holds the terminal (--notify):
// the bell, and the announcement as a desktop notification.
#pragma once

#include <string>

#include "term/message.hpp"

namespace zelk::dashboard {

// The bytes that ring the bell and ask the terminal for a desktop notification with `text`,
// in the two forms terminals understand (OSC 777 "notify" and OSC 9); a terminal that knows
// neither ignores them. Control characters in `text` are written in caret notation: raw, they
// would end the sequence early and let the rest act on the terminal.
std::string AlertSequence(const std::string& text);

// A command that writes AlertSequence to the terminal and, where the system has one, passes
// `text` to the desktop's notifier (platform::NotifierCommand), started detached and without
// the API key in its environment.
term::Cmd AlertNewFailures(const std::string& text);

}  // namespace zelk::dashboard
