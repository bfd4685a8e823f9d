/*
 * Scans bytes in single forward passes, without decoding code points, and aborts the process when
 * a required property fails. The control check does not test for well-formed UTF-8; that is a
 * separate predicate.
 */
#include "checks.hpp"

#include <cstdio>
#include <cstdlib>

namespace zelk::fuzz {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence at the start of `text`, or 0 when it is ill-formed.
// The second byte's range depends on the lead byte, which rules out overlong forms,
// surrogates and code points beyond U+10FFFF.
std::size_t sequenceLength(std::string_view text) {
  // Reads the first byte unchecked, so `text` must not be empty; the loop in IsValidUTF8 ensures
  // that.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would be U+D800, the first surrogate, so the second byte stops at 9F.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads of text[1] and beyond.
  if (text.size() < length) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!isContinuation(static_cast<unsigned char>(text[i]))) return 0;
  }
  return length;
}

}  // namespace

void Require(bool holds, std::string_view what) {
  if (holds) return;
  // The precision bounds the print, as a string_view need not end in a null.
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

bool IsValidUTF8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = sequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

bool HoldsNoControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t' && c != '\n') return false;
    if (c == 0x7F) return false;
    // U+009B is encoded C2 9B and is refused, while C2 A0 passes.
    const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c1) return false;
  }
  return true;
}

bool IsOneLine(std::string_view text) {
  return HoldsNoControl(text) && text.find_first_of("\n\t") == std::string_view::npos;
}

}  // namespace zelk::fuzz
