#include "term/console_keys.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

namespace zelk::term {
namespace {

using namespace console;

// The part of an escape sequence that names a special key: the final byte of "ESC [ 1 ; m X"
// or the number of "ESC [ n ; m ~".
struct SpecialKey {
  char Final = 0;
  int Number = 0;
};

std::optional<SpecialKey> specialKey(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case kUp:
      return SpecialKey{'A'};
    case kDown:
      return SpecialKey{'B'};
    case kRight:
      return SpecialKey{'C'};
    case kLeft:
      return SpecialKey{'D'};
    case kHome:
      return SpecialKey{'H'};
    case kEnd:
      return SpecialKey{'F'};
    case kInsert:
      return SpecialKey{'~', 2};
    case kDelete:
      return SpecialKey{'~', 3};
    case kPageUp:
      return SpecialKey{'~', 5};
    case kPageDown:
      return SpecialKey{'~', 6};
    default:
      break;
  }
  // F1 to F12 as xterm numbers them: 11–15, 17–21, 23, 24.
  constexpr int kFunctionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  if (virtualKey >= kF1 && virtualKey <= kF12) {
    return SpecialKey{'~', kFunctionNumbers[virtualKey - kF1]};
  }
  return std::nullopt;
}

bool altHeld(std::uint32_t controlKeys) { return (controlKeys & (kLeftAlt | kRightAlt)) != 0; }
bool ctrlHeld(std::uint32_t controlKeys) { return (controlKeys & (kLeftCtrl | kRightCtrl)) != 0; }

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4; 1 alone means none.
int modifierParameter(std::uint32_t controlKeys) {
  return 1 + ((controlKeys & kShift) != 0 ? 1 : 0) + (altHeld(controlKeys) ? 2 : 0) +
         (ctrlHeld(controlKeys) ? 4 : 0);
}

std::string sequence(SpecialKey key, std::uint32_t controlKeys) {
  const int modifiers = modifierParameter(controlKeys);
  std::string text = "\x1b[";
  if (key.Final == '~') {
    text += std::to_string(key.Number);
    if (modifiers > 1) text += ";" + std::to_string(modifiers);
  } else if (modifiers > 1) {
    text += "1;" + std::to_string(modifiers);
  }
  text.push_back(key.Final);
  return text;
}

void appendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void ConsoleKeyTranslator::Translate(const ConsoleKey& key, std::string& out) {
  if (!key.KeyDown) return;
  std::string once;
  if (const std::optional<SpecialKey> special = specialKey(key.VirtualKey)) {
    once = sequence(*special, key.ControlKeys);
  } else if (key.Char == 0) {
    return;  // a modifier alone, or a key that types nothing
  } else if (isHighSurrogate(key.Char)) {
    highSurrogate_ = key.Char;
    return;
  } else {
    char32_t c = key.Char;
    if (isLowSurrogate(key.Char)) {
      if (highSurrogate_ == 0) return;
      c = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (c - 0xDC00);
    }
    highSurrogate_ = 0;
    // Backspace types BS here but DEL on a terminal. AltGr is reported as Ctrl with Alt and
    // types its character: only an Alt without Ctrl is the Alt modifier.
    if (key.VirtualKey == kBackspace && c == 0x08 && !ctrlHeld(key.ControlKeys)) c = 0x7F;
    if (altHeld(key.ControlKeys) && !ctrlHeld(key.ControlKeys)) once.push_back('\x1b');
    appendUtf8(c, once);
  }
  for (std::uint16_t i = 0; i < std::max<std::uint16_t>(key.Repeat, 1); ++i) out += once;
}

}  // namespace zelk::term
