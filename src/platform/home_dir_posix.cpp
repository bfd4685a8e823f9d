/*
 * Takes HOME first and falls back to the account database.
 */
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/environment.hpp"
#include "platform/home_dir.hpp"

namespace zelk::platform {

std::optional<std::string> HomeDir() {
  if (auto home = EnvironmentValue("HOME")) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no fixed size to suggest.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // An unknown user is no error to getpwuid_r: it returns 0 with found null.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || *found->pw_dir == '\0') {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

}  // namespace zelk::platform
