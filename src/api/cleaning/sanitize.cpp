#include "api/cleaning/sanitize.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/text.hpp"

namespace zelk::api {
namespace {

constexpr unsigned char kDelete = 0x7F;
// The lead byte of U+0080–U+00BF; followed by 0x80–0x9F it encodes a C1 control.
constexpr unsigned char kC1Lead = 0xC2;
// The lead bytes of the direction controls: U+061C is D8 9C, the others are E2 80 xx or E2 81 xx.
constexpr unsigned char kArabicLead = 0xD8;
constexpr unsigned char kPunctuationLead = 0xE2;

bool isC0Control(unsigned char c, TextLayout layout) {
  return c < 0x20 && (layout == TextLayout::OneLine || (c != '\t' && c != '\n'));
}

bool isC1Second(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

// Whether the three bytes at `i` encode U+200E, U+200F, U+202A–U+202E or U+2066–U+2069, or,
// for one line, U+2028 or U+2029.
bool isDirectionControl(std::string_view text, std::size_t i, TextLayout layout) {
  if (i + 2 >= text.size()) return false;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  const auto third = static_cast<unsigned char>(text[i + 2]);
  if (second == 0x80) {
    if (layout == TextLayout::OneLine && (third == 0xA8 || third == 0xA9)) return true;
    return third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE);
  }
  return second == 0x81 && third >= 0xA6 && third <= 0xA9;
}

// Byte length of the control character starting at `i` (1 for C0 or DEL, 2 for a C1 control
// or U+061C, 3 for the other direction controls), or 0 when no control starts there.
std::size_t controlLength(std::string_view text, std::size_t i, TextLayout layout) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (isC0Control(c, layout) || c == kDelete) return 1;
  const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
  if (c == kC1Lead && isC1Second(next)) return 2;
  if (c == kArabicLead && next == 0x9C) return 2;
  if (c == kPunctuationLead && isDirectionControl(text, i, layout)) return 3;
  return 0;
}

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The high bit of each byte of `word` that is zero, and perhaps of some bytes after it.
// Exact enough to tell whether there is one.
constexpr std::uint64_t zeroBytes(std::uint64_t word) { return (word - kOnes) & ~word & kHighBits; }

// True when some byte of `word` is below 0x20, is DEL or is one of the lead bytes above: the
// only bytes that can start a control. Exact enough to skip clean words; candidates are
// checked byte by byte. Service texts are mostly ASCII, and a word without a high bit holds
// no lead byte, so the three lead-byte tests are left out for it.
bool mayHoldControl(std::uint64_t word) {
  const std::uint64_t asciiControls =
      ((word - kOnes * 0x20) & ~word & kHighBits) | zeroBytes(word ^ (kOnes * kDelete));
  if ((word & kHighBits) == 0) return asciiControls != 0;
  return (asciiControls | zeroBytes(word ^ (kOnes * kC1Lead)) |
          zeroBytes(word ^ (kOnes * kArabicLead)) | zeroBytes(word ^ (kOnes * kPunctuationLead))) !=
         0;
}

// The first control in the eight bytes at `start`, or npos.
std::size_t controlInWord(std::string_view text, std::size_t start, TextLayout layout) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + start, sizeof word);
  if (!mayHoldControl(word)) return std::string_view::npos;
  for (std::size_t i = start; i < start + sizeof word; ++i) {
    if (controlLength(text, i, layout) > 0) return i;
  }
  return std::string_view::npos;
}

// Position of the first control in `text`, or npos. Most service texts hold none, so the
// scan tests eight bytes at a time, the last word overlapping the one before it.
std::size_t firstControl(std::string_view text, TextLayout layout) {
  if (text.empty()) return std::string_view::npos;
  if (text.size() < 8) {
    // Most texts are short (a status, a branch, an id): one word test clears them too, the
    // bytes past the text filled with a letter, which starts no control.
    std::uint64_t word = kOnes * 'a';
    std::memcpy(&word, text.data(), text.size());
    if (!mayHoldControl(word)) return std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (controlLength(text, i, layout) > 0) return i;
    }
    return std::string_view::npos;
  }
  for (std::size_t start = 0; start + 8 <= text.size(); start += 8) {
    if (const std::size_t found = controlInWord(text, start, layout);
        found != std::string_view::npos) {
      return found;
    }
  }
  return text.size() % 8 == 0 ? std::string_view::npos
                              : controlInWord(text, text.size() - 8, layout);
}

// A C0 control, DEL or a C1 control in caret notation; a direction control as its code point;
// a tab as blanks.
void appendVisible(std::string& out, std::string_view control) {
  const auto lead = static_cast<unsigned char>(control.front());
  if (lead == '\t') {
    out += "    ";
    return;
  }
  const auto last = static_cast<unsigned char>(control.back());
  if (lead == kArabicLead || lead == kPunctuationLead) {
    // controlLength matched the whole sequence, so it decodes.
    out +=
        fmt::format("<U+{:04X}>", static_cast<std::uint32_t>(DecodeUtf8At(control, 0)->codePoint));
    return;
  }
  out += '^';
  if (lead == kC1Lead) {
    out += '[';
    out += static_cast<char>(last - 0x40);
  } else {
    out += last == kDelete ? '?' : static_cast<char>(last + 0x40);
  }
}

}  // namespace

bool ContainsControls(std::string_view text, TextLayout layout) {
  return firstControl(text, layout) != std::string_view::npos;
}

std::string CleanControls(std::string_view text, TextLayout layout) {
  std::size_t i = firstControl(text, layout);
  if (i == std::string_view::npos) return std::string(text);

  std::string out;
  out.reserve(text.size() + 8);
  out.append(text.substr(0, i));
  while (i < text.size()) {
    const std::size_t length = controlLength(text, i, layout);
    if (length == 0) {
      out += text[i++];
      continue;
    }
    appendVisible(out, text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace zelk::api
