// The settings of a Windows console that a full-screen program changes and must put back as it
// found them: the input mode, the output mode and the two code pages. Reached through an
// interface so that the order of the changes, and of their undo, is tested without a console,
// on every platform.
#pragma once

#include <cstdint>

#include "core/error.hpp"

namespace zelk::platform {

enum class ConsoleSetting { InputMode, OutputMode, InputCodePage, OutputCodePage };

// The console's own values for the modes and the code page that zelk sets, so that code which
// decides them needs no Windows header.
namespace console_mode {
inline constexpr std::uint32_t kProcessedInput = 0x0001;
inline constexpr std::uint32_t kLineInput = 0x0002;
inline constexpr std::uint32_t kEchoInput = 0x0004;
inline constexpr std::uint32_t kWindowInput = 0x0008;
inline constexpr std::uint32_t kExtendedFlags = 0x0080;
inline constexpr std::uint32_t kProcessedOutput = 0x0001;
inline constexpr std::uint32_t kVirtualTerminalProcessing = 0x0004;
inline constexpr std::uint32_t kNoNewlineAutoReturn = 0x0008;
inline constexpr std::uint32_t kUtf8CodePage = 65001;
}  // namespace console_mode

class Console {
 public:
  virtual ~Console() = default;

  // The setting's value now; fails with the system's reason (a descriptor that is no console).
  virtual Result<std::uint32_t> Get(ConsoleSetting setting) const = 0;
  // Fails with the system's reason: a console may refuse a mode it does not know. May be called
  // from the console's event thread, while the program's own thread waits.
  virtual Result<> Set(ConsoleSetting setting, std::uint32_t value) = 0;
};

}  // namespace zelk::platform
