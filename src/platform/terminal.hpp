// Whether a file descriptor is a terminal: decides hidden key input and colour.
#pragma once

namespace zelk::platform {

bool IsTerminal(int fd);

}  // namespace zelk::platform
