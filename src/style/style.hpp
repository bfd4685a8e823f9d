// A text style of the terminal styling layer: colours, weight, underline, a fixed width,
// a double-line border and padding, applied by Render. Styles are small values; every
// builder method returns a modified copy, so shared styles never change.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "style/background.hpp"

namespace zelk::style {

class Style {
  // A copy with one field changed. Defined ahead of the builders that call it: clang
  // evaluates them in constant expressions (the palette) only when it has seen this body
  // first.
  template <class Field, class Value>
  constexpr Style with(Field Style::*field, Value value) const {
    Style copy = *this;
    copy.*field = value;
    return copy;
  }

 public:
  // Colours are 256-colour palette indices (0-255).
  constexpr Style Foreground(int color) const { return with(&Style::foreground_, color); }
  constexpr Style Background(int color) const { return with(&Style::background_, color); }
  constexpr Style Bold() const { return with(&Style::bold_, true); }
  constexpr Style Underline() const { return with(&Style::underline_, true); }
  // The block's width in display columns, padding included and border excluded: shorter
  // lines are filled with blanks on the right, longer ones are wrapped at blanks (a word
  // wider than the block is broken). A width of 0 or less sets no width.
  constexpr Style Width(int columns) const { return with(&Style::width_, columns); }
  // A double-line box around the block, on all four sides.
  constexpr Style Border() const { return with(&Style::border_, true); }
  constexpr Style BorderForeground(int color) const {
    return with(&Style::borderForeground_, color);
  }
  constexpr Style Padding(int top, int right, int bottom, int left) const {
    Style copy = *this;
    copy.padTop_ = top;
    copy.padRight_ = right;
    copy.padBottom_ = bottom;
    copy.padLeft_ = left;
    return copy;
  }

  // The text laid out by width, padding and border, each line wrapped in the style's escape
  // sequences when `color` is on (see DecideColor in color.hpp). Tabs become four blanks.
  // Lines are styled one by one so that attributes never run across a line break.
  // Drawn for the terminal's background as learnt at start (see background.hpp).
  std::string Render(std::string_view text, bool color) const;
  // The same for a given background: what is drawn once and kept serves either.
  std::string Render(std::string_view text, bool color, style::Background behind) const;

 private:
  // The text's lines wrapped to the width and framed by the padding, still unstyled.
  std::vector<std::string> layOut(std::string_view text) const;

  std::optional<int> foreground_;
  std::optional<int> background_;
  std::optional<int> borderForeground_;
  bool bold_ = false;
  bool underline_ = false;
  bool border_ = false;
  int width_ = 0;
  int padTop_ = 0;
  int padRight_ = 0;
  int padBottom_ = 0;
  int padLeft_ = 0;
};

// The line in reverse video. Reverse is an attribute, not a colour, so it is drawn even when
// colour is off: it marks a line where colour cannot.
std::string Reversed(std::string_view line);

}  // namespace zelk::style
