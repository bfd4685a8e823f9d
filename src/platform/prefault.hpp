// Giving fresh memory its pages before it is written. A response body of a hundred megabytes is
// written a few kilobytes at a time as it arrives, and each of its 4 KiB pages would otherwise
// stop the program with a fault of its own the first time it is written; one request for many
// pages costs the system a fraction of that.
#pragma once

#include <cstddef>

namespace zelk::platform {

// Asks the system to give every page that lies wholly within `bytes` from `start` its memory
// now, as if written (its contents stay as they are). Only a hint: where the system has no such
// request, or refuses it, the pages fault in as they are written, as always.
void PrefaultPages(void* start, std::size_t bytes);

}  // namespace zelk::platform
