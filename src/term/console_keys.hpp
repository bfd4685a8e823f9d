// The Windows console reports keys as records (a virtual-key code, the character typed and the
// modifier keys held) rather than as the bytes a terminal sends. Translating each record into
// those bytes lets one key decoder serve both platforms, so a key has the same name everywhere.
// Plain fields, no Windows types: the translation is tested on every platform.
#pragma once

#include <cstdint>
#include <string>

namespace zelk::term {

// The fields of a console key record that decide the key.
struct ConsoleKey {
  bool KeyDown = true;
  std::uint16_t VirtualKey = 0;
  char16_t Char = 0;  // UTF-16 code unit; 0 for keys that type nothing
  std::uint32_t ControlKeys = 0;
  std::uint16_t Repeat = 1;
};

// The console's modifier flags and the virtual-key codes that type no character.
namespace console {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;

inline constexpr std::uint16_t kPageUp = 0x21;
inline constexpr std::uint16_t kPageDown = 0x22;
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t kF1 = 0x70;
inline constexpr std::uint16_t kF12 = 0x7B;
inline constexpr std::uint16_t kBackspace = 0x08;
}  // namespace console

class ConsoleKeyTranslator {
 public:
  // Appends the bytes a terminal sends for `key` (as often as it repeats) to `out`: nothing for
  // a key release or a lone modifier; characters as UTF-8 (a character outside the basic plane
  // arrives as two records), preceded by ESC when Alt is held; the special keys as their
  // escape sequences, with the modifier parameter when Shift, Alt or Ctrl is held.
  void Translate(const ConsoleKey& key, std::string& out);

 private:
  char16_t highSurrogate_ = 0;
};

}  // namespace zelk::term
