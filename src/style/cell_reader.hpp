// Walks a text one cell at a time: a whole terminal escape sequence, or one UTF-8 code
// point with the columns it takes. Width measurement and wrapping share this walk, so they
// agree on what is visible.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelk::style {

struct Cell {
  std::string_view Bytes;
  bool IsEscape = false;  // an escape sequence: no columns and no code point
  bool IsCutOff = false;  // an escape sequence that the end of the text left unfinished
  int Columns = 0;        // display columns of a code point: 0, 1 or 2
};

class CellReader {
 public:
  explicit CellReader(std::string_view text) : text_(text) {}

  // The next cell, or false at the end. A byte that does not start valid UTF-8 is a cell of
  // its own, one column wide, as terminals show a replacement character.
  bool Next(Cell& cell);

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// True when `cell` is an SGR sequence ("ESC [ ... m").
bool IsSGR(const Cell& cell);
// True for the SGR sequences that clear every attribute ("ESC [ m", "ESC [ 0 m").
bool IsSGRReset(const Cell& cell);

}  // namespace zelk::style
