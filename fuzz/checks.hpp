// Properties that the fuzz targets require of what the code under test returns. A broken
// property aborts with a line naming it, which libFuzzer reports as a crash and which fails
// a corpus replay.
#pragma once

#include <string_view>

namespace zelk::fuzz {

// Aborts with "fuzz check failed: <what>" unless `holds`.
void Require(bool holds, std::string_view what);

// Whether `text` is well-formed UTF-8: no stray continuation byte, no truncated or overlong
// sequence, no surrogate, nothing above U+10FFFF.
bool IsValidUTF8(std::string_view text);

// Whether `text` could reach a terminal without steering it: no C0 control but tab and line
// feed, no DEL and no C1 control (U+0080–U+009F).
bool HoldsNoControl(std::string_view text);

// Whether `text` prints as one line: HoldsNoControl, and no line feed or tab either.
bool IsOneLine(std::string_view text);

}  // namespace zelk::fuzz
