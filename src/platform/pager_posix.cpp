#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/child_process_posix.hpp"
#include "platform/pager.hpp"

namespace zelk::platform {
namespace {

void ignoreSignal(int signal, struct sigaction& previous) {
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigaction(signal, &ignored, &previous);
}

class PosixPager final : public Pager {
 public:
  PosixPager(pid_t pid, int input) : pid_(pid), input_(input) {
    // A pager that quits early closes the pipe: writing to it must fail, not end us.
    ignoreSignal(SIGPIPE, previousPipe_);
    // The interrupt key reaches the whole foreground group, and the pager decides what it
    // means (less stops a search with it). We are still writing to a pager that reads slower
    // than we write, so it is ignored from the start, not only while we wait.
    ignoreSignal(SIGINT, previousInterrupt_);
  }

  ~PosixPager() override { Wait(); }

  bool Write(std::string_view text) override {
    while (input_ >= 0 && !text.empty()) {
      const ssize_t written = ::write(input_, text.data(), text.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        closeInput();
        return false;
      }
      text.remove_prefix(static_cast<std::size_t>(written));
    }
    return input_ >= 0;
  }

  void Wait() override {
    if (pid_ < 0) return;
    closeInput();
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGPIPE, &previousPipe_, nullptr);
    pid_ = -1;
  }

 private:
  void closeInput() {
    if (input_ < 0) return;
    ::close(input_);
    input_ = -1;
  }

  pid_t pid_;
  int input_;
  struct sigaction previousPipe_ {};
  struct sigaction previousInterrupt_ {};
};

}  // namespace

bool PagerOnPath(const std::string& program) { return FindInPath(program).has_value(); }

Result<std::unique_ptr<Pager>> Pager::Start(const std::vector<std::string>& command) {
  Result<FoundCommand> found = FindCommand(command);
  if (!found) return Fail(found.error());
  const std::string& program = command.front();
  std::vector<char*> argv = found->Argv();
  std::vector<char*> envp = EnvironmentWithoutSecrets();

  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0)
    return Fail("starting " + program + ": " + std::strerror(errno));
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(pipe[0]);
    ::close(pipe[1]);
    return Fail("starting " + program + ": " + std::strerror(error));
  }
  if (pid == 0) {
    ::dup2(pipe[0], STDIN_FILENO);
    ::execve(found->Path.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipe[0]);
  return std::make_unique<PosixPager>(pid, pipe[1]);
}

}  // namespace zelk::platform
