// A block of lines that a watch redraws in place on the terminal below the command line: each
// frame replaces the one before, with no full-screen takeover and no scrollback of old frames.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace zelk::commands {

class InPlaceFrame {
 public:
  explicit InPlaceFrame(std::ostream& out) : out_(out) {}
  // Puts back the cursor and line wrapping if a frame changed them, whichever way the watch
  // ended.
  ~InPlaceFrame();
  InPlaceFrame(const InPlaceFrame&) = delete;
  InPlaceFrame& operator=(const InPlaceFrame&) = delete;

  // Replaces the previous frame: back to its first line, clear below, write `frame` (lines
  // ended by line breaks). An empty frame leaves the place empty for what follows.
  void Draw(const std::string& frame);

 private:
  std::ostream& out_;
  std::size_t lines_ = 0;
  bool changedModes_ = false;
};

}  // namespace zelk::commands
