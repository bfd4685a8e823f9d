/*
 * Looks variables up by their UTF-16 name and converts the value to UTF-8.
 */
#include <cstdlib>

#include "platform/environment.hpp"
#include "platform/wide_text_windows.hpp"

namespace zelk::platform {

std::optional<std::string> EnvironmentValue(const std::string& name) {
  // The converted name lives only until this statement ends; value points into the runtime's
  // environment instead.
  const wchar_t* value = _wgetenv(ToWide(name).c_str());
  if (value == nullptr || *value == L'\0') return std::nullopt;
  return FromWide(value);
}

std::optional<std::string> EnvironmentEntry(const std::string& name) {
  const wchar_t* value = _wgetenv(ToWide(name).c_str());
  if (value == nullptr) return std::nullopt;
  return FromWide(value);
}

}  // namespace zelk::platform
