// The Windows console as the loop needs it: keys and the window's size changes as input
// records, ctrl+c among the keys (processed input off), no echo and no line editing, and output
// as UTF-8 with escape sequences. Portable against platform::Console, so that what is changed,
// and that every way out puts back exactly what was there, is tested on both platforms.
#pragma once

#include "core/error.hpp"
#include "platform/console.hpp"
#include "term/terminal_undo.hpp"

namespace zelk::term {

// Reads every setting first (a descriptor that is no console fails here, before anything is
// changed), then changes them one by one, each undo (and its urgent form, which restores from
// `console` on the console's event thread) pushed onto `undo` before the change. A console that
// refuses escape sequences is refused: the screen could not be drawn. `console` must outlive
// what `undo` holds.
Result<> EnterLoopConsole(platform::Console& console, TerminalUndo& undo);

}  // namespace zelk::term
