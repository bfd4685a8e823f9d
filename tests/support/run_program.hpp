// Runs a built executable as a child process with a clean environment, given standard input,
// and collects its standard output, standard error and exit status. Bounded: a child that
// outlives the time-out is killed and the run reported as timed out.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace zelk::testing {

// In an instrumented build a sanitizer that finds a fault in the child reports it on standard
// error and, for the address and undefined-behaviour sanitizers, exits with status 1, the
// status of any ordinary error: a test that expects an error would pass over the report. The
// address, leak and thread sanitizers end a report with a summary line naming themselves; the
// undefined-behaviour sanitizer, stopping at its first finding, prints only its
// "<file>:<line>:<column>: runtime error: " line.
inline bool HoldsSanitizerReport(const std::string& err) {
  for (std::size_t at = err.find("SUMMARY: "); at != std::string::npos;
       at = err.find("SUMMARY: ", at + 1)) {
    const std::size_t lineEnd = err.find('\n', at);
    if (err.substr(at, lineEnd - at).find("Sanitizer") != std::string::npos) return true;
  }
  return err.find(": runtime error: ") != std::string::npos;
}

struct ProgramResult {
  int ExitCode = -1;  // -1 when the child did not exit normally
  std::string Out;
  std::string Err;
  bool TimedOut = false;
};

// `env` is the child's whole environment (plus PATH when absent): nothing leaks in from the
// test runner's own, such as NO_COLOR or a real ZELK_API_KEY. It runs in `workDir` when one is
// given, else in the test's own working directory.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                std::map<std::string, std::string> env,
                                const std::string& input = "",
                                std::chrono::seconds timeout = std::chrono::seconds(30),
                                const std::string& workDir = "") {
  env.try_emplace("PATH", "/usr/local/bin:/usr/bin:/bin");
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    return {};
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);

  ProgramResult result;
  // Feed the input while reading, so neither side blocks on a full pipe.
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  int inFd = in[1];
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.TimedOut = true;
      kill(child, SIGKILL);
      break;
    }
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
    if (poll(fds, inFd >= 0 ? 3 : 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.Out : result.Err).append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(i == 0 ? out[0] : err[0]);
        (i == 0 ? out[0] : err[0]) = -1;
        --open;
      }
    }
    if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = write(inFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  for (int fd : {out[0], err[0], inFd}) {
    if (fd >= 0) close(fd);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  EXPECT_FALSE(HoldsSanitizerReport(result.Err)) << program << " reported a fault:\n" << result.Err;
  return result;
}

}  // namespace zelk::testing
