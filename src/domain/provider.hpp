// The CI/CD providers the service connects to, by the word it sends in a record's provider
// member. Each word is written here only: labels, filters, warnings and completion use these.
#pragma once

#include <array>
#include <string_view>

namespace zelk::domain {

inline constexpr std::string_view kGitHub = "github";
inline constexpr std::string_view kGitLab = "gitlab";
inline constexpr std::string_view kBitbucket = "bitbucket";
inline constexpr std::string_view kJenkins = "jenkins";

inline constexpr std::array<std::string_view, 4> kProviders{kGitHub, kGitLab, kBitbucket, kJenkins};

}  // namespace zelk::domain
