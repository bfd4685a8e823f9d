/*
 * Joins path pieces as wide text, since std::filesystem would read a narrow string in the system's
 * code page, not as UTF-8.
 */
#include <filesystem>

#include "platform/paths.hpp"
#include "platform/wide_text_windows.hpp"

namespace zelk::platform {

std::string JoinPath(std::string_view base, std::initializer_list<std::string_view> names) {
  std::filesystem::path path(ToWide(base));
  for (const std::string_view name : names) path /= ToWide(name);
  return FromWide(path.wstring());
}

}  // namespace zelk::platform
