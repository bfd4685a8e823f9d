#include "platform/notifier.hpp"

namespace zelk::platform {

// Windows has no notifier program; looking for one could only find a program planted under
// that name.
std::optional<std::vector<std::string>> NotifierCommand(std::string_view, const std::string&) {
  return std::nullopt;
}

}  // namespace zelk::platform
