#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/huge_pages.hpp"

namespace zelk::platform {

void AdviseHugePages(void* start, std::size_t bytes) {
  // madvise takes page-aligned ranges: advise the whole pages inside the buffer.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t end = (begin + bytes) / page * page;
  if (end <= first) return;
  // The result is ignored on purpose: a kernel without transparent huge pages refuses the
  // advice, and the buffer works the same with small pages.
  (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace zelk::platform
