#include "platform/huge_pages.hpp"

namespace zelk::platform {

// Large pages on Windows need the "Lock pages in memory" privilege, which a user's console
// program does not have; buffers keep the normal pages.
void AdviseHugePages(void*, std::size_t) {}

}  // namespace zelk::platform
