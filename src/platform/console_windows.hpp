// The real console behind two descriptors of this process (Windows only).
#pragma once

#include <memory>

#include "platform/console.hpp"

namespace zelk::platform {

std::unique_ptr<Console> ConsoleOf(int inputFd, int outputFd);

}  // namespace zelk::platform
