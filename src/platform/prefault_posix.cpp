#include <sys/mman.h>

#include <cstdint>

#include "platform/prefault.hpp"

namespace zelk::platform {

void PrefaultPages(void* start, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::uintptr_t kPage = 4096;
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kPage - 1);
  // Kernels before 5.14 refuse the request (EINVAL); the pages then fault in as written.
  if (first < last)
    (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace zelk::platform
