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

// Reads what is there, up to the buffer's size: the count read, 0 at the end of the input, or
// nullopt when nothing was there after all (an interrupted or non-blocking read). The error is
// the system's reason alone.
Result<std::optional<std::size_t>> ReadAvailable(int fd, std::span<char> buffer);

}  // namespace zelk::platform
