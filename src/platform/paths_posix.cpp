/*
 * Joins path pieces with std::filesystem: an absolute name replaces everything before it, and an
 * empty last one leaves a trailing slash.
 */
#include <filesystem>

#include "platform/paths.hpp"

namespace zelk::platform {

std::string JoinPath(std::string_view base, std::initializer_list<std::string_view> names) {
  std::filesystem::path path(base);
  for (const std::string_view name : names) path /= name;
  return path.string();
}

}  // namespace zelk::platform
