#include "style/width.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "style/cell_reader.hpp"

namespace zelk::style {

namespace {

// True when every byte of the eight in `word` is printable ASCII (0x20–0x7E).
bool isPrintableASCIIWord(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highBits = 0x8080808080808080;
  const std::uint64_t below0x20 = (word - ones * 0x20) & ~word & highBits;
  // Adding 1 carries a 0x7F into the high bit; bytes of 0x80 and above have it already.
  const std::uint64_t atOrAbove0x7F = (word + ones) | word;
  return ((below0x20 | atOrAbove0x7F) & highBits) == 0;
}

// Table cells are almost always printable ASCII, where a byte is a code point and a column:
// measuring them needs no decoding. Eight bytes are tested at a time.
bool isPrintableASCII(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (!isPrintableASCIIWord(word)) return false;
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The blanks that bring a text of `length` code points to `width`.
std::size_t blanks(std::int64_t length, std::int64_t width) {
  return static_cast<std::size_t>(std::max<std::int64_t>(0, width - length));
}

std::size_t padding(std::string_view text, std::int64_t width) {
  return blanks(VisibleLength(text), width);
}

// `text` without an escape sequence that its end cut off. Blanks after such a sequence would
// become its bytes (a blank is valid inside a CSI) and never show.
std::string_view withoutCutOffEscape(std::string_view text) {
  if (isPrintableASCII(text)) return text;
  Cell last;
  CellReader reader(text);
  for (Cell cell; reader.Next(cell);) last = cell;
  return last.IsCutOff ? text.substr(0, text.size() - last.Bytes.size()) : text;
}

}  // namespace

std::int64_t DisplayWidth(std::string_view text) {
  if (isPrintableASCII(text)) return static_cast<std::int64_t>(text.size());
  std::int64_t widest = 0;
  std::int64_t line = 0;
  CellReader reader(text);
  for (Cell cell; reader.Next(cell);) {
    if (cell.Bytes == "\n") {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    line += cell.Columns;
  }
  return std::max(widest, line);
}

std::int64_t VisibleLength(std::string_view text) {
  if (isPrintableASCII(text)) return static_cast<std::int64_t>(text.size());
  std::int64_t count = 0;
  CellReader reader(text);
  for (Cell cell; reader.Next(cell);) {
    if (!cell.IsEscape) ++count;
  }
  return count;
}

std::string PadRight(std::string_view text, std::int64_t width) {
  std::string padded(text);
  PadRightFrom(padded, 0, width);
  return padded;
}

std::string PadLeft(std::string_view text, std::int64_t width) {
  std::string padded(text);
  PadLeftFrom(padded, 0, width);
  return padded;
}

void PadRightFrom(std::string& text, std::size_t from, std::int64_t width) {
  const std::string_view value = std::string_view(text).substr(from);
  // Nearly every value is printable ASCII: no escape to drop, and a byte is a code point.
  if (isPrintableASCII(value)) {
    text.append(blanks(static_cast<std::int64_t>(value.size()), width), ' ');
    return;
  }
  text.resize(from + withoutCutOffEscape(value).size());
  text.append(padding(std::string_view(text).substr(from), width), ' ');
}

void PadLeftFrom(std::string& text, std::size_t from, std::int64_t width) {
  text.insert(from, padding(std::string_view(text).substr(from), width), ' ');
}

void AppendClipped(std::string& out, std::string_view line, std::int64_t columns) {
  // No character takes more columns than it has bytes, so a line this short always fits.
  if (columns <= 0 || static_cast<std::int64_t>(line.size()) <= columns) {
    out += line;
    return;
  }
  std::int64_t used = 0;
  bool cut = false;
  CellReader reader(line);
  for (Cell cell; reader.Next(cell);) {
    if (!cell.IsEscape) {
      // Once a character is left out, so are the marks that would combine with it.
      cut = cut || used + cell.Columns > columns;
      if (cut) continue;
      used += cell.Columns;
    }
    out += cell.Bytes;
  }
}

std::string FitLine(std::string_view line, std::int64_t columns) {
  if (columns <= 0 || DisplayWidth(line) <= columns) return std::string(line);
  std::string fitted;
  AppendClipped(fitted, line, columns - 1);
  if (columns == 1) fitted.clear();  // AppendClipped cuts nothing at 0 columns
  fitted += "…";
  return fitted;
}

std::string FitLines(std::string_view text, std::int64_t columns) {
  if (columns <= 0) return std::string(text);
  std::string fitted;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    fitted += FitLine(text.substr(start, end - start), columns);
    if (end == std::string_view::npos) return fitted;
    fitted += '\n';
    start = end + 1;
  }
}

std::string JoinVertical(const std::vector<std::string>& blocks) {
  std::string joined;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += blocks[i];
  }
  return joined;
}

}  // namespace zelk::style
