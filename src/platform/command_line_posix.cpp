#include <algorithm>

#include "platform/command_line.hpp"

namespace zelk::platform {

// POSIX hands the bytes over as they were typed.
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

}  // namespace zelk::platform
