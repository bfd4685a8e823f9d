/*
 * Loops over write until the view is empty, dropping what each call took, but reads with a single
 * call.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/stream_io.hpp"

namespace zelk::platform {

Result<> WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(std::strerror(errno));
    }
    // A write may take only part: after 4096 of 10000 bytes, the loop goes on with the last 5904.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

void WriteAllUrgently(int fd, std::string_view bytes) noexcept {
  // The interrupted code may be about to look at errno, so its value is put back at the end.
  const int savedErrno = errno;
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // Stopping on 0 as well keeps a write that makes no progress from looping forever.
    if (written <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  errno = savedErrno;
}

// The buffer must not be empty: a read of size 0 returns 0, which looks like the end of the input.
Result<std::optional<std::size_t>> ReadAvailable(int fd, std::span<char> buffer) {
  const ssize_t count = read(fd, buffer.data(), buffer.size());
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return std::optional<std::size_t>();
  if (count < 0) return Fail(std::strerror(errno));
  return std::optional<std::size_t>(static_cast<std::size_t>(count));
}

}  // namespace zelk::platform
