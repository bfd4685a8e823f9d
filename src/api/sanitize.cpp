#include "api/sanitize.hpp"

#include <cstddef>

namespace zelk::api {
namespace {

constexpr unsigned char kDelete = 0x7F;
// The lead byte of U+0080–U+00BF; followed by 0x80–0x9F it encodes a C1 control.
constexpr unsigned char kC1Lead = 0xC2;

bool isC0Control(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n'; }

bool isC1Second(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

// Byte length of the control character starting at `i` (1 for C0 or DEL, 2 for a C1
// control), or 0 when no control starts there.
std::size_t controlLength(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (isC0Control(c) || c == kDelete) return 1;
  if (c == kC1Lead && i + 1 < text.size() && isC1Second(static_cast<unsigned char>(text[i + 1]))) {
    return 2;
  }
  return 0;
}

std::size_t firstControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // One cheap test per byte on the common path; the exact rules only for candidates.
    if ((c < 0x20 || c == kDelete || c == kC1Lead) && controlLength(text, i) > 0) return i;
  }
  return std::string_view::npos;
}

void appendCaret(std::string& out, std::string_view control) {
  const auto c = static_cast<unsigned char>(control.back());
  out += '^';
  if (control.size() == 2) {
    out += '[';
    out += static_cast<char>(c - 0x40);
  } else {
    out += c == kDelete ? '?' : static_cast<char>(c + 0x40);
  }
}

}  // namespace

std::string CleanControls(std::string_view text) {
  std::size_t i = firstControl(text);
  if (i == std::string_view::npos) return std::string(text);

  std::string out;
  out.reserve(text.size() + 8);
  out.append(text.substr(0, i));
  while (i < text.size()) {
    const std::size_t length = controlLength(text, i);
    if (length == 0) {
      out += text[i++];
      continue;
    }
    appendCaret(out, text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace zelk::api
