#include <malloc.h>

#include "platform/freed_memory.hpp"

namespace zelk::platform {

// glibc gives each thread that allocates an arena of its own and returns a freed block's pages
// only when they lie at the very top of the arena. Lists are decoded on one worker thread and
// freed on another, so the pages of a freed list sit among live ones and would stay resident;
// malloc_trim releases every whole free page of every arena.
void ReturnFreedMemory() { (void)malloc_trim(0); }

}  // namespace zelk::platform
