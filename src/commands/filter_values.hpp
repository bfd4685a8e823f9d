// The words the run filters compare against. The filters stay exact, so a value that no run
// can carry ("failed", "GitHub") would silently give an empty table; naming the known words
// on stderr tells the user why.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::commands {

inline constexpr std::array<std::string_view, 5> kRunStatuses = {"pending", "running", "success",
                                                                 "failure", "cancelled"};
inline constexpr std::array<std::string_view, 4> kProviders = {"github", "gitlab", "bitbucket",
                                                               "jenkins"};

// One "warning: ..." line (without its line break) for each filter value that is set and is
// none of the known words.
std::vector<std::string> FilterWarnings(const std::string& status, const std::string& provider);

}  // namespace zelk::commands
