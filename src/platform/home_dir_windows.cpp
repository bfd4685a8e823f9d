/*
 * Takes USERPROFILE first and otherwise asks the shell for the profile folder.
 */
#include <shlobj.h>
#include <windows.h>

#include "platform/environment.hpp"
#include "platform/home_dir.hpp"
#include "platform/wide_text_windows.hpp"

namespace zelk::platform {

std::optional<std::string> HomeDir() {
  if (auto profile = EnvironmentValue("USERPROFILE")) return profile;
  wchar_t* known = nullptr;
  std::optional<std::string> home;
  if (SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &known) == S_OK && *known != L'\0') {
    home = FromWide(known);
  }
  // The caller must free this string whether the call succeeded or not; null is accepted.
  CoTaskMemFree(known);
  return home;
}

}  // namespace zelk::platform
