#include "platform/notifier.hpp"

namespace zelk::platform {

// notify-send, where it is installed, reaches the desktop's notification service. "--" ends its
// options, so a text that begins with "-" is shown rather than read as one.
std::optional<std::vector<std::string>> NotifierCommand(std::string_view title,
                                                        const std::string& text) {
  return std::vector<std::string>{"notify-send", "--", std::string(title), text};
}

}  // namespace zelk::platform
