// Reading and writing a standard stream's descriptor directly, below the C++ streams: what the
// terminal loop reads as keys and writes as frames.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/error.hpp"

namespace zelk::platform {

// Writes all of `bytes`, retrying after interruptions and partial writes. The error is the
// system's reason alone.
Result<> WriteAll(int fd, std::string_view bytes);

// The same from a signal handler, or from the console's event thread while the program's own
// thread may be stuck: async-signal-safe, so it reports nothing and gives up at the first
// failure.
void WriteAllUrgently(int fd, std::string_view bytes) noexcept;

// Reads what is there, up to the buffer's size: the count read, 0 at the end of the input, or
// nullopt when nothing was there after all (an interrupted or non-blocking read). The error is
// the system's reason alone.
Result<std::optional<std::size_t>> ReadAvailable(int fd, std::span<char> buffer);

}  // namespace zelk::platform
