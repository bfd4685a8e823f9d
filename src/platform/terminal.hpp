// Whether a file descriptor is a terminal (decides hidden key input and colour), and the size
// of its window (one-shot reports are fitted to it).
#pragma once

#include <optional>

namespace zelk::platform {

// Standard input's and output's descriptors, the same numbers on both platforms (the C
// runtime's on Windows), so that asking about them takes no system header.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

bool IsTerminal(int fd);

struct TerminalSize {
  int Columns = 0;
  int Rows = 0;
};

// The window of the terminal on `fd`; nothing when it is no terminal or tells no size.
std::optional<TerminalSize> TerminalSizeOf(int fd);

}  // namespace zelk::platform
