// The desktop's own notifier, for desktops whose terminal shows no notifications.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::platform {

// The command that shows `text` under `title` as a desktop notification, or nothing where the
// system has no such program (Windows, where the terminal's notification is all there is).
std::optional<std::vector<std::string>> NotifierCommand(std::string_view title,
                                                        const std::string& text);

}  // namespace zelk::platform
