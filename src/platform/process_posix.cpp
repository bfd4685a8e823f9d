#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/child_process_posix.hpp"
#include "platform/process.hpp"

namespace zelk::platform {
namespace {

// Runs in the child, between fork and exec, so it uses only async-signal-safe calls. Standard
// output goes to `output`, or with -1 like the other standard streams to the null device; no
// other descriptor of ours (the terminal, the loop's pipes, sockets) leaks into the program.
[[noreturn]] void execWithOutput(const char* path, char* const argv[], char* const envp[],
                                 int output) {
  int devNull = ::open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDERR_FILENO);
  }
  ::dup2(output >= 0 ? output : devNull, STDOUT_FILENO);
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
    if (detached == 0) {
      ::setsid();
      execWithOutput(found->Path.c_str(), argv.data(), envp.data(), -1);
    }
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

Result<ProgramOutput> RunForOutput(const std::vector<std::string>& command, std::size_t limit) {
  Result<FoundCommand> found = FindCommand(command);
  if (!found) return Fail(found.error());
  const std::string& program = command.front();
  std::vector<char*> argv = found->Argv();
  std::vector<char*> envp = EnvironmentWithoutSecrets();
  const auto failed = [&program](int error) {
    return Fail("running " + program + ": " + std::strerror(error));
  };
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return failed(errno);
  pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return failed(error);
  }
  if (child == 0) execWithOutput(found->Path.c_str(), argv.data(), envp.data(), pipeEnds[1]);
  ::close(pipeEnds[1]);
  ProgramOutput output;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Read to the end whatever is kept, so that the program never blocks on a full pipe.
    const std::size_t kept = std::min(static_cast<std::size_t>(got), limit - output.Out.size());
    output.Out.append(buffer, kept);
  }
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return failed(errno);
  }
  output.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return output;
}

}  // namespace zelk::platform
