/*
 * Folds, trims and quotes text byte by byte, and decodes UTF-8 strictly where a whole character
 * matters. The UTF-8 functions build on one another: the lead byte gives a length,
 * Utf8FittingBytes counts the following bytes that suit it, DecodeUtf8At accepts only a full
 * count, and TrimUnicodeSpace decodes at either end. Nothing here keeps state. The trimming
 * functions return views into the caller's text, which must outlive them.
 */
#include "core/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace zelk {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Texts of different lengths are unequal. Bytes outside A-Z and a-z must match exactly, so "É" and
// "é" differ.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimAsciiSpace(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool Utf8SecondByteFits(unsigned char lead, unsigned char byte) {
  switch (lead) {
    case 0xE0:
      return byte >= 0xA0 && byte <= 0xBF;
    case 0xED:
      return byte >= 0x80 && byte <= 0x9F;
    case 0xF0:
      return byte >= 0x90 && byte <= 0xBF;
    case 0xF4:
      return byte >= 0x80 && byte <= 0x8F;
    default:
      return IsUtf8Continuation(byte);
  }
}

bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// `at` must lie inside the text, as its byte is read unchecked. E2 82 followed by "A" gives 2
// although E2 announces 3, which is how DecodeUtf8At detects a broken sequence.
std::size_t Utf8FittingBytes(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = Utf8SequenceLength(lead);
  std::size_t count = 1;
  while (count < length && at + count < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at + count]);
    if (!(count == 1 ? Utf8SecondByteFits(lead, byte) : IsUtf8Continuation(byte))) break;
    ++count;
  }
  return count;
}

std::optional<DecodedChar> DecodeUtf8At(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0 || Utf8FittingBytes(text, at) != length) return std::nullopt;
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
  // starts as 2, becomes 0x82, then 0x20AC; each later byte adds six bits.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  return DecodedChar{c, length};
}

bool IsUnicodeSpace(char32_t c) {
  constexpr std::array<char32_t, 19> kNonAsciiSpaces{
      0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
      0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  if (c < 0x80) return IsAsciiSpace(static_cast<char>(c));
  return std::ranges::find(kNonAsciiSpaces, c) != kNonAsciiSpaces.end();
}

std::string_view TrimUnicodeSpace(std::string_view text) {
  while (!text.empty()) {
    const auto first = DecodeUtf8At(text, 0);
    if (!first || !IsUnicodeSpace(first->codePoint)) break;
    text.remove_prefix(first->length);
  }
  while (!text.empty()) {
    // Back over at most three continuation bytes to the last character's lead byte.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           IsUtf8Continuation(static_cast<unsigned char>(text[start]))) {
      --start;
    }
    const auto last = DecodeUtf8At(text, start);
    // The character found must end exactly at the end of the text. In C2 A0 80 the walk back
    // reaches C2, which decodes to a two-byte no-break space, but a stray 80 follows; removing two
    // bytes there would split the character, so trimming stops.
    if (!last || start + last->length != text.size() || !IsUnicodeSpace(last->codePoint)) break;
    text.remove_suffix(last->length);
  }
  return text;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Zero stands for "no next byte", so a C2 that ends the text fails the C1 test below and is
    // copied as it is.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\x{:02x}", c);
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {  // C1 controls in UTF-8
      out += fmt::format("\\u{:04x}", next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace zelk
