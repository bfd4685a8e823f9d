#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/child_process_posix.hpp"
#include "platform/process.hpp"

namespace zelk::platform {
namespace {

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
  Result<FoundCommand> found = FindCommand(command);
  if (!found) return Fail(found.error());
  const std::string& program = command.front();
  std::vector<char*> argv = found->Argv();
  std::vector<char*> envp = EnvironmentWithoutSecrets();

  // Double fork: the short-lived middle process is reaped here at once, and the program,
  // orphaned, is adopted by init, so it is never waited for and never becomes a zombie.
  pid_t middle = ::fork();
  if (middle < 0) return Fail("starting " + program + ": " + std::strerror(errno));
  if (middle == 0) {
    pid_t detached = ::fork();
    if (detached == 0) execDetached(found->Path.c_str(), argv.data(), envp.data());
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
