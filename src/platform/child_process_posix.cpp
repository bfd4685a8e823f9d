/*
 * Finds a program's path and builds the null-terminated pointer arrays that execve takes.
 * FindCommand copies the arguments; Argv and EnvironmentWithoutSecrets copy no characters, so the
 * strings they point into must stay unchanged while the arrays are in use.
 */
#include "platform/child_process_posix.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>

extern char** environ;

namespace zelk::platform {
namespace {

// The `=` ends the name, so a longer one such as ZELK_API_KEY_FILE is kept.
constexpr std::string_view kSecretVariable = "ZELK_API_KEY=";

}  // namespace

std::optional<std::string> FindInPath(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    return ::access(program.c_str(), X_OK) == 0 ? std::optional(program) : std::nullopt;
  }
  const char* pathEnv = std::getenv("PATH");
  std::string_view dirs = pathEnv != nullptr ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t colon = dirs.find(':');
    // Without a colon left, `colon` is npos and this takes the rest, so the last folder is still
    // tried.
    std::string_view dir = dirs.substr(0, colon);
    // Only absolute folders count: an empty entry or a relative one names the current folder,
    // where anyone who wrote into it could have put a program.
    if (dir.starts_with('/')) {
      std::string candidate = std::string(dir) + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

std::vector<char*> FoundCommand::Argv() {
  std::vector<char*> argv;
  for (std::string& argument : Arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return argv;
}

Result<FoundCommand> FindCommand(const std::vector<std::string>& command) {
  if (command.empty()) return Fail("starting a program: no program named");
  std::optional<std::string> path = FindInPath(command.front());
  if (!path) return Fail(command.front() + " not found");
  // Arguments keeps the name as typed: for `less`, Path may be /usr/bin/less while the first
  // argument stays `less`.
  return FoundCommand{.Path = std::move(*path), .Arguments = command};
}

std::vector<char*> EnvironmentWithoutSecrets() {
  std::vector<char*> kept;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with(kSecretVariable)) kept.push_back(*entry);
  }
  kept.push_back(nullptr);
  return kept;
}

}  // namespace zelk::platform
