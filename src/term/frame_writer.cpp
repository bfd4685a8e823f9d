#include "term/frame_writer.hpp"

#include <utility>

#include "style/width.hpp"

namespace zelk::term {
namespace {

constexpr std::string_view kCursorHome = "\x1b[H";
// Cleared before the line is written, not after: after a line that fills the last column the
// cursor still stands on that column, and clearing from there would erase the line's last
// character.
constexpr std::string_view kClearLine = "\x1b[K";
constexpr std::string_view kClearBelow = "\x1b[J";

}  // namespace

std::string FrameWriter::Frame(std::string_view view, std::int64_t width, std::int64_t height) {
  if (drawn_ && view == lastView_) return {};

  std::string bytes(kCursorHome);
  bytes.reserve(view.size() + view.size() / 16 + 16);
  std::size_t lines = 0;
  std::string_view rest = view;
  for (bool more = true; more && (height <= 0 || static_cast<std::int64_t>(lines) < height);) {
    const std::size_t end = rest.find('\n');
    more = end != std::string_view::npos;
    if (lines > 0) bytes += "\r\n";
    bytes += kClearLine;
    style::AppendClipped(bytes, rest.substr(0, end), width);
    if (more) rest.remove_prefix(end + 1);
    ++lines;
  }
  // Clear below from the start of the next row: the cursor may stand on the last column of a
  // full-width line, and clearing from there would erase that line's last character. A frame
  // that fills every row has nothing below it (and moving down would scroll).
  const bool rowsBelow = height <= 0 || static_cast<std::int64_t>(lines) < height;
  if ((!drawn_ || lines < lastLines_) && rowsBelow) {
    bytes += "\r\n";
    bytes += kClearBelow;
  }

  lastView_ = view;
  lastLines_ = lines;
  drawn_ = true;
  return bytes;
}

}  // namespace zelk::term
