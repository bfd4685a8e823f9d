#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/prefault.hpp"

namespace zelk::platform {

void PrefaultPages(void* start, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  // madvise takes whole pages, whose size depends on the system (16 or 64 KiB on some ARM).
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  const auto last = (reinterpret_cast<std::uintptr_t>(start) + bytes) / page * page;
  // Kernels before 5.14 refuse the request (EINVAL); the pages then fault in as written.
  if (first < last)
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the page-aligned address is worked out as a number
    (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace zelk::platform
