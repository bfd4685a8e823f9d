// What every program zelk starts on a POSIX system is given: its path, found before forking,
// and our environment without the API key. Both are worked out before fork, as the child may
// only make async-signal-safe calls and neither a PATH search nor building a list is one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelk::platform {

// `program` itself when it names a path, else the first executable of that name in PATH.
std::optional<std::string> FindInPath(const std::string& program);

// Our environment without ZELK_API_KEY, which is nobody else's to read; ends with a null.
std::vector<char*> EnvironmentWithoutSecrets();

}  // namespace zelk::platform
