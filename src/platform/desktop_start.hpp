// Whether the program was started from the desktop's file manager (a double-click) rather than
// from a command line: a console opened for this process alone, which closes when it ends.
#pragma once

namespace zelk::platform {

// True when no other process shares this process's console; always false where programs are
// not started that way.
bool StartedFromDesktop();

}  // namespace zelk::platform
