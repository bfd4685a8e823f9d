#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/terminal_background.hpp"

namespace zelk::platform {
namespace {

// The background question, then the primary device attributes one, whose answer
// ("\x1b[?...c") every terminal sends and which comes after the first.
constexpr std::string_view kQuestions = "\x1b]11;?\x1b\\\x1b[c";

// The device attributes answer is complete: an introducer "\x1b[?" and its final "c".
bool attributesAnswered(std::string_view read) {
  const std::size_t at = read.find("\x1b[?");
  return at != std::string_view::npos && read.find('c', at) != std::string_view::npos;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> AskTerminalBackground(std::chrono::milliseconds bound) {
  const Descriptor tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  // A job in the background would be stopped for changing the terminal's modes; and the
  // answer would go to whoever is in the foreground.
  if (tty.Get() < 0 || ::tcgetpgrp(tty.Get()) != ::getpgrp()) return std::nullopt;
  termios saved{};
  if (::tcgetattr(tty.Get(), &saved) != 0) return std::nullopt;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (::tcsetattr(tty.Get(), TCSANOW, &quiet) != 0) return std::nullopt;

  std::string read;
  if (::write(tty.Get(), kQuestions.data(), kQuestions.size()) ==
      static_cast<ssize_t>(kQuestions.size())) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!attributesAnswered(read)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd ready{.fd = tty.Get(), .events = POLLIN, .revents = 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) break;
      char buffer[256];
      const ssize_t count = ::read(tty.Get(), buffer, sizeof buffer);
      if (count <= 0) break;
      read.append(buffer, static_cast<std::size_t>(count));
    }
  }
  ::tcsetattr(tty.Get(), TCSANOW, &saved);
  const std::size_t answer = read.find("\x1b]11;");
  if (answer == std::string::npos) return std::nullopt;
  return read.substr(answer, read.find("\x1b[?", answer) - answer);
}

}  // namespace zelk::platform
