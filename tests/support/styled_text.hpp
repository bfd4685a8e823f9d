// Test helpers for styled text: naming whether an output takes colour, and reading styled
// text back as what the terminal would show.
#pragma once

#include <string>
#include <string_view>

#include "style/cell_reader.hpp"

namespace zelk::testing {

// What a test hands a renderer for its output: a terminal that takes colour, or any other.
inline constexpr bool kColor = true;
inline constexpr bool kNoColor = false;

// The text without its escape sequences.
inline std::string StripEscapes(std::string_view text) {
  std::string plain;
  style::CellReader reader(text);
  for (style::Cell cell; reader.Next(cell);) {
    if (!cell.IsEscape) plain += cell.Bytes;
  }
  return plain;
}

}  // namespace zelk::testing
