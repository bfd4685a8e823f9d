// Asking the user's terminal for its background colour (OSC 11), as editors do to pick their
// colours. Terminals that know the question answer it; all of them answer the device
// attributes query sent after it, so the wait ends as soon as that answer is in, and a
// terminal that answers neither is waited for no longer than the bound.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace zelk::platform {

// The terminal's answer ("\x1b]11;rgb:ffff/ffff/ffff\x1b\\"), read from the controlling
// terminal with echo and line editing off for the moment of the question, so that no part of
// it is shown or left as typed input; nothing when it does not answer within `bound`, when
// there is no controlling terminal, or on a console that is not asked.
std::optional<std::string> AskTerminalBackground(std::chrono::milliseconds bound);

}  // namespace zelk::platform
