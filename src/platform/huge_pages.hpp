// Backing large buffers with huge pages: a response of hundreds of megabytes otherwise costs
// one page fault for every 4 KiB the first time it is written.
#pragma once

#include <cstddef>

namespace zelk::platform {

// Below this a buffer gains nothing from huge pages (2 MiB each on x86-64).
inline constexpr std::size_t kHugePageWorthy = std::size_t{4} << 20;

// Asks the system to back the whole pages of [start, start + bytes) with huge pages where it
// offers them. Only advice: where the system has no huge pages, or refuses, nothing changes
// and nothing fails.
void AdviseHugePages(void* start, std::size_t bytes);

}  // namespace zelk::platform
