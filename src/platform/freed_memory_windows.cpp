#include "platform/freed_memory.hpp"

namespace zelk::platform {

// The Windows heap decommits large free ranges by itself; there is nothing to ask for.
void ReturnFreedMemory() {}

}  // namespace zelk::platform
