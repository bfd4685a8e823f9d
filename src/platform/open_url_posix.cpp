#include <fcntl.h>
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/open_url.hpp"

extern char** environ;

namespace zelk::platform {

namespace {

#if defined(__APPLE__)
constexpr const char* kOpener = "open";
#else
constexpr const char* kOpener = "xdg-open";
#endif

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool isWebURL(std::string_view url) {
  return startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://");
}

// Resolved before forking: the child may only make async-signal-safe calls, and a PATH
// search that allocates is not one.
std::optional<std::string> findInPath(std::string_view program) {
  const char* pathEnv = std::getenv("PATH");
  std::string_view dirs = pathEnv != nullptr ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::string candidate = fmt::format("{}/{}", dir.empty() ? "." : dir, program);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

// Runs in the grandchild, between fork and exec, so it uses only async-signal-safe calls.
// No descriptor of ours (the terminal, the loop's pipes, sockets) leaks into the browser.
[[noreturn]] void execDetached(const char* path, char* const argv[]) {
  ::setsid();
  int devNull = ::open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
  }
  ::close_range(3, ~0U, 0);
  ::execve(path, argv, environ);
  ::_exit(127);
}

}  // namespace

Result<> OpenURLDetached(const std::string& url) {
  if (!isWebURL(url)) return {};
  std::optional<std::string> path = findInPath(kOpener);
  if (!path) return Fail(fmt::format("{} not found", kOpener));

  std::string program = kOpener;
  std::string argument = url;
  std::array<char*, 3> argv{program.data(), argument.data(), nullptr};

  // Double fork: the short-lived middle process is reaped here at once, and the opener,
  // orphaned, is adopted by init, so it is never waited for and never becomes a zombie.
  pid_t middle = ::fork();
  if (middle < 0) return Fail(fmt::format("starting {}: {}", kOpener, std::strerror(errno)));
  if (middle == 0) {
    pid_t opener = ::fork();
    if (opener == 0) execDetached(path->c_str(), argv.data());
    ::_exit(opener < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0) {
    if (errno != EINTR) return {};  // already reaped elsewhere (SIGCHLD ignored): nothing to do
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return Fail(fmt::format("starting {}: cannot create a process", kOpener));
  }
  return {};
}

}  // namespace zelk::platform
