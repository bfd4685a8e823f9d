// What every program zelk starts on a POSIX system is given: its path, found before forking,
// and our environment without the API key. Both are worked out before fork, as the child may
// only make async-signal-safe calls and neither a PATH search nor building a list is one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace zelk::platform {

// `program` itself when it names a path, else the first executable of that name in the
// absolute folders of PATH.
std::optional<std::string> FindInPath(const std::string& program);

// Our environment without ZELK_API_KEY, which is nobody else's to read; ends with a null.
std::vector<char*> EnvironmentWithoutSecrets();

// A program found and its arguments (the program first), ready for execve.
struct FoundCommand {
  std::string Path;
  std::vector<std::string> Arguments;

  // Pointers into Arguments, ending with a null.
  std::vector<char*> Argv();
};

// `command` with its program found by FindInPath; fails with "<program> not found".
Result<FoundCommand> FindCommand(const std::vector<std::string>& command);

}  // namespace zelk::platform
