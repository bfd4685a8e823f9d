#include "style/cell_reader.hpp"

#include <utf8proc.h>

namespace zelk::style {

namespace {

constexpr char kEscape = '\x1b';
constexpr char kBell = '\x07';

struct EscapeEnd {
  std::size_t End;
  bool CutOff;
};

// End of the escape sequence starting at `pos` (which holds ESC): a CSI runs to its final
// byte, an OSC to BEL or ESC \, any other escape is two bytes. A sequence cut off by the
// end of the text runs to the end.
EscapeEnd escapeEnd(std::string_view text, std::size_t pos) {
  std::size_t i = pos + 1;
  if (i >= text.size()) return {i, true};
  if (text[i] == '[') {
    for (++i; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x40 && c <= 0x7e) return {i + 1, false};
    }
    return {i, true};
  }
  if (text[i] == ']') {
    for (++i; i < text.size(); ++i) {
      if (text[i] == kBell) return {i + 1, false};
      if (text[i] == kEscape && i + 1 < text.size() && text[i + 1] == '\\') return {i + 2, false};
    }
    return {i, true};
  }
  return {i + 1, false};
}

}  // namespace

bool CellReader::Next(Cell& cell) {
  if (pos_ >= text_.size()) return false;
  if (text_[pos_] == kEscape) {
    const auto [end, cutOff] = escapeEnd(text_, pos_);
    cell = Cell{.Bytes = text_.substr(pos_, end - pos_),
                .IsEscape = true,
                .IsCutOff = cutOff,
                .Columns = 0};
    pos_ = end;
    return true;
  }
  utf8proc_int32_t codePoint = 0;
  auto rest = text_.substr(pos_);
  utf8proc_ssize_t length =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(rest.data()),
                       static_cast<utf8proc_ssize_t>(rest.size()), &codePoint);
  if (length <= 0) {
    cell = Cell{.Bytes = rest.substr(0, 1), .IsEscape = false, .Columns = 1};
    pos_ += 1;
    return true;
  }
  cell = Cell{.Bytes = rest.substr(0, static_cast<std::size_t>(length)),
              .IsEscape = false,
              .Columns = utf8proc_charwidth(codePoint)};
  pos_ += static_cast<std::size_t>(length);
  return true;
}

bool IsSGR(const Cell& cell) {
  return cell.IsEscape && cell.Bytes.size() >= 3 && cell.Bytes[1] == '[' &&
         cell.Bytes.back() == 'm';
}

bool IsSGRReset(const Cell& cell) {
  return IsSGR(cell) && (cell.Bytes == "\x1b[m" || cell.Bytes == "\x1b[0m");
}

}  // namespace zelk::style
