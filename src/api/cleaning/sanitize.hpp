// Cleaning of service texts before they reach a terminal: control characters become visible
// caret notation, so a repository or job name can never move the cursor, recolour the screen
// or ring the bell; and direction controls become their code point, so a name can never show
// reversed and pose as another.
#pragma once

#include <string>
#include <string_view>

namespace zelk::api {

// Where a text is shown: in lines of its own, or within one line (a name, a status, an id or
// a URL in a table row or a report line), where a line break would forge a row of its own.
enum class TextLayout { Lines, OneLine };

// `text` with every C0 control except tab and line feed, DEL, and every C1 control
// (U+0080–U+009F) written in caret notation: ESC is "^[", BEL "^G", NUL "^@", DEL "^?",
// and a C1 control is "^[" followed by the character 0x40 below it (U+009B is "^[[").
// The direction controls U+061C, U+200E, U+200F, U+202A–U+202E and U+2066–U+2069 are
// written as "<U+202E>" (upper-case hex, four digits). Other bytes, invalid UTF-8 included,
// are kept as they are. For one line, a line feed is "^J" too, the line and paragraph
// separators are "<U+2028>" and "<U+2029>", and a tab is four blanks, as styled text shows
// one.
std::string CleanControls(std::string_view text, TextLayout layout = TextLayout::Lines);

// Whether CleanControls would change `text`; lets a caller that already owns a string
// assign clean texts without building a temporary.
bool ContainsControls(std::string_view text, TextLayout layout = TextLayout::Lines);

}  // namespace zelk::api
