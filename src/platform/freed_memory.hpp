// Giving memory that the program has freed back to the system. A long-running dashboard frees
// a whole fetched list of runs at every refresh; the allocator may keep those pages for later,
// which shows as resident memory that grows with each refresh although nothing is kept.
#pragma once

namespace zelk::platform {

// Returns the pages of freed memory that the allocator still holds to the system, as far as it
// can. Walks the allocator's free lists, so call it off the keyboard's thread, after freeing
// much at once.
void ReturnFreedMemory();

}  // namespace zelk::platform
