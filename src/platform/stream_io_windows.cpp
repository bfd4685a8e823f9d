#include <io.h>
#include <windows.h>

#include <algorithm>

#include "platform/stream_io.hpp"
#include "platform/system_error_windows.hpp"

namespace zelk::platform {
namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Writes the next piece of `bytes` and drops it from their front; false when the write failed.
bool writePiece(HANDLE out, std::string_view& bytes) {
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
  DWORD written = 0;
  if (WriteFile(out, bytes.data(), chunk, &written, nullptr) == 0) return false;
  bytes.remove_prefix(written);
  return true;
}

}  // namespace

// Bytes go out unchanged: the console reads them as UTF-8 with its escape sequences, and a
// file or pipe gets the same bytes as on Linux.
Result<> WriteAll(int fd, std::string_view bytes) {
  const HANDLE out = handleOf(fd);
  while (!bytes.empty()) {
    if (!writePiece(out, bytes)) return Fail(SystemErrorText(GetLastError()));
  }
  return {};
}

void WriteAllUrgently(int fd, std::string_view bytes) noexcept {
  const HANDLE out = handleOf(fd);
  while (!bytes.empty() && writePiece(out, bytes)) {
  }
}

Result<std::optional<std::size_t>> ReadAvailable(int fd, std::span<char> buffer) {
  DWORD read = 0;
  const DWORD size = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1U << 30));
  if (ReadFile(handleOf(fd), buffer.data(), size, &read, nullptr) == 0) {
    const DWORD code = GetLastError();
    // The other end of a pipe went away: the end of the input, as on POSIX.
    if (code == ERROR_BROKEN_PIPE) return std::optional<std::size_t>(0);
    return Fail(SystemErrorText(code));
  }
  return std::optional<std::size_t>(read);
}

}  // namespace zelk::platform
