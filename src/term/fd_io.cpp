/*
 * Wraps POSIX descriptor calls so that failures come back as a Result with the system's error
 * text.
 */
#include "term/fd_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelk::term {
namespace {

Result<> setFlags(int fd) {
  // F_SETFL replaces the status flags as a whole, so the current ones are read first and kept.
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status | O_NONBLOCK) < 0 ||
      fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) {
    return Fail(std::string("setting up a pipe: ") + std::strerror(errno));
  }
  return {};
}

}  // namespace

Result<> WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(std::string("writing to the terminal: ") + std::strerror(errno));
    }
    // After 4 of 10 bytes are written, the next round offers the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Result<Pipe> NewPipe() {
  int ends[2];
  if (pipe(ends) != 0) return Fail(std::string("creating a pipe: ") + std::strerror(errno));
  const Pipe made{ends[0], ends[1]};
  for (const int fd : {made.Read, made.Write}) {
    if (auto ok = setFlags(fd); !ok) {
      // The caller gets no Pipe on failure, so both ends are closed here.
      close(made.Read);
      close(made.Write);
      return Fail(ok.error());
    }
  }
  return made;
}

void Drain(int fd) {
  char buffer[256];
  // Ends when the pipe is empty only because the descriptor is non-blocking; a blocking one would
  // wait here.
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace zelk::term
