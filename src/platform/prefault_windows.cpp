#include "platform/prefault.hpp"

namespace zelk::platform {

// Windows has no request that gives committed, never-written memory its pages ahead of time;
// they fault in as they are written.
void PrefaultPages(void*, std::size_t) {}

}  // namespace zelk::platform
