/*
 * Looks variables up with getenv and copies the value, so callers hold no pointer into the
 * environment.
 */
#include <cstdlib>

#include "platform/environment.hpp"

namespace zelk::platform {

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // Null is tested first: an unset variable has no character to read.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> EnvironmentEntry(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace zelk::platform
