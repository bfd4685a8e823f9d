#include "platform/prefault.hpp"

namespace zelk::platform {

// Windows has no request that gives committed, never-written memory its pages ahead of time
// (PrefetchVirtualMemory reads back pages that were paged out); they fault in as written.
void PrefaultPages(void*, std::size_t) {}

}  // namespace zelk::platform
