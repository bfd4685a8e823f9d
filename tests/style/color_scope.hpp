// Test helpers for styled text: switching colour for one test, and reading styled text back
// as what the terminal would show.
#pragma once

#include <string>
#include <string_view>

#include "style/cell_reader.hpp"
#include "style/color.hpp"

namespace zelk::testing {

// Sets the colour switch for the lifetime of the scope and restores it afterwards.
class ColorScope {
 public:
  explicit ColorScope(bool enabled) : saved_(style::ColorEnabled()) {
    style::SetColorEnabled(enabled);
  }
  ~ColorScope() { style::SetColorEnabled(saved_); }
  ColorScope(const ColorScope&) = delete;
  ColorScope& operator=(const ColorScope&) = delete;

 private:
  bool saved_;
};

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
