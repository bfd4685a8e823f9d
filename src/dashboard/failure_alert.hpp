// Telling the user that runs newly failed while the dashboard holds the terminal, or how a
// watch ended (--notify): the bell, and the announcement as a desktop notification.
#pragma once

#include <string>

#include "term/message.hpp"

namespace zelk::dashboard {

// The bytes that ring the bell and ask the terminal for a desktop notification with `text`,
// in the two forms terminals understand (OSC 777 "notify" and OSC 9); a terminal that knows
// neither ignores them. Control characters in `text` are written in caret notation: raw, they
// would end the sequence early and let the rest act on the terminal.
std::string AlertSequence(const std::string& text);

// Passes `text` to the desktop's notifier (platform::NotifierCommand) where the system has one,
// started detached and without the API key in its environment; returns at once.
void NotifyDesktop(const std::string& text);

// A command that writes AlertSequence to the terminal and calls NotifyDesktop off the loop's
// thread.
term::Cmd AlertNewFailures(const std::string& text);

}  // namespace zelk::dashboard
