#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/process.hpp"

extern char** environ;

namespace zelk::platform {
namespace {

constexpr std::string_view kSecretVariable = "ZELK_API_KEY=";

// Resolved before forking: the child may only make async-signal-safe calls, and a PATH
// search that allocates is not one.
std::optional<std::string> findInPath(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    return ::access(program.c_str(), X_OK) == 0 ? std::optional(program) : std::nullopt;
  }
  const char* pathEnv = std::getenv("PATH");
  std::string_view dirs = pathEnv != nullptr ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

// Our environment without the API key, built before forking for the same reason.
std::vector<char*> environmentWithoutSecrets() {
  std::vector<char*> kept;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with(kSecretVariable)) kept.push_back(*entry);
  }
  kept.push_back(nullptr);
  return kept;
}

// Runs in the grandchild, between fork and exec, so it uses only async-signal-safe calls.
// No descriptor of ours (the terminal, the loop's pipes, sockets) leaks into the program.
[[noreturn]] void execDetached(const char* path, char* const argv[], char* const envp[]) {
  ::setsid();
  int devNull = ::open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
  }
  ::close_range(3, ~0U, 0);
  ::execve(path, argv, envp);
  ::_exit(127);
}

}  // namespace

Result<> StartDetached(const std::vector<std::string>& command) {
  if (command.empty()) return Fail("starting a program: no program named");
  const std::string& program = command.front();
  std::optional<std::string> path = findInPath(program);
  if (!path) return Fail(program + " not found");

  std::vector<std::string> arguments = command;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp = environmentWithoutSecrets();

  // Double fork: the short-lived middle process is reaped here at once, and the program,
  // orphaned, is adopted by init, so it is never waited for and never becomes a zombie.
  pid_t middle = ::fork();
  if (middle < 0) return Fail("starting " + program + ": " + std::strerror(errno));
  if (middle == 0) {
    pid_t detached = ::fork();
    if (detached == 0) execDetached(path->c_str(), argv.data(), envp.data());
    ::_exit(detached < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0) {
    if (errno != EINTR) return {};  // already reaped elsewhere (SIGCHLD ignored): nothing to do
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return Fail("starting " + program + ": cannot create a process");
  }
  return {};
}

}  // namespace zelk::platform
