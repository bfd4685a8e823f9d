// Turns the text of a screen into the bytes that redraw it in place. Only the rows that
// changed since the last frame are sent, each reached by moving the cursor to it: over a slow
// link the one-second countdown then costs a line, not the screen. A frame after a resize, or
// one in which most rows changed, is drawn whole: cursor home, then line by line, each line
// cleared and written. What lies below the last line is cleared when the screen got shorter.
// The screen is never cleared as a whole, so redraws do not flicker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::term {

class FrameWriter {
 public:
  // The bytes that draw `view` (lines separated by "\n") over the previous frame on a screen
  // `width` columns wide and `height` rows tall (0: unknown), or an empty string when the
  // screen would not change. Lines below the screen's last row are left out: writing them
  // would scroll the screen. Each line is cut at the right edge: the terminal would otherwise
  // wrap it onto the next row, or overwrite its last column with what lies past the edge.
  std::string Frame(std::string_view view, std::int64_t width, std::int64_t height);

  // The screen's content is unknown (the window was resized): the next frame is drawn whole
  // even when its text is the same, and clears everything below it.
  void Invalidate() { drawn_ = false; }

 private:
  std::string lastView_;
  // The rows on screen as they were written, each cut at the edge.
  std::vector<std::string> lastRows_;
  bool drawn_ = false;
};

}  // namespace zelk::term
