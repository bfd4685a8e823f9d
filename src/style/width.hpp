// Measuring and aligning text that may carry terminal escape sequences. Two measures:
// display columns (box widths, the status bar) and visible code points (column padding in
// tables and reports). Escape sequences count in neither, so coloured text lines up
// exactly as plain text does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::style {

// Terminal columns of the widest line: escape sequences take none, wide characters two.
std::int64_t DisplayWidth(std::string_view text);

// Code points outside escape sequences.
std::int64_t VisibleLength(std::string_view text);

// The text with blanks added on the right (PadRight) or left (PadLeft) until its
// VisibleLength reaches `width`; a text already that long comes back unchanged, never cut.
// PadRight drops an escape sequence that the end of the text cut off, which would otherwise
// swallow the blanks after it.
std::string PadRight(std::string_view text, std::int64_t width);
std::string PadLeft(std::string_view text, std::int64_t width);
// The same in place, on what `text` holds from byte `from` on: a table row pads each value
// where it was written instead of building it apart.
void PadRightFrom(std::string& text, std::size_t from, std::int64_t width);
void PadLeftFrom(std::string& text, std::size_t from, std::int64_t width);

// Appends `line` (one line, no line break) to `out`, cut to `columns` display columns: every
// character that would reach past the edge is left out, a wide character that would straddle
// it included, so nothing is drawn beyond the window and nothing is drawn half. Escape
// sequences take no columns and are all kept, so attributes switched on before the cut are
// still switched off after it. A width of 0 or less cuts nothing.
void AppendClipped(std::string& out, std::string_view line, std::int64_t columns);

// `line` (one line) when it takes at most `columns` display columns; otherwise its first
// columns - 1 columns (clipped as AppendClipped does) followed by "…", so a cut never passes
// for a whole value: "Success rate: 8" cannot be read as 8 %. A width of 0 or less cuts
// nothing.
std::string FitLine(std::string_view line, std::int64_t columns);
// Every line of `text` fitted so.
std::string FitLines(std::string_view text, std::int64_t columns);

// Blocks stacked top to bottom, left-aligned, one line break between consecutive blocks;
// an empty block shows as an empty line.
std::string JoinVertical(const std::vector<std::string>& blocks);

}  // namespace zelk::style
