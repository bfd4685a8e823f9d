// The system's own wording for a failed Windows call, in the form the rest of zelk prints.
#pragma once

#include <string>

namespace zelk::platform {

// The message of a Windows error code (GetLastError()), without its final period and line
// break: "Access is denied".
std::string SystemErrorText(unsigned long code);

}  // namespace zelk::platform
