#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files.hpp"

namespace zelk::platform {
namespace {

// "<path>: <reason>", the system's own wording.
Error systemError(const std::string& path, int error) {
  return Error(path + ": " + std::strerror(error));
}

Result<> writeAll(int fd, std::string_view text, const std::string& path) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(systemError(path, errno));
    }
    // A write may take only part of the text; the loop goes on with the rest.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Makes a rename in `dir` survive a power cut.
void syncDirectory(const std::filesystem::path& dir) {
  if (int fd = open(dir.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

Result<std::optional<std::string>> ReadFileIfPresent(const std::string& path, std::size_t limit) {
  // Opening a pipe waits for a writer unless told not to; the file's kind is known only once
  // it is open, and a regular file then reads as usual.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return Fail(systemError(path, errno));
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    return Fail(systemError(path, error));
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return Fail("not a regular file");
  }
  // Reads of a regular file never wait; the flag is dropped all the same.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string content;
  char buffer[4096];
  while (content.size() <= limit) {
    const std::size_t wanted = std::min(sizeof buffer - 1, limit - content.size()) + 1;
    ssize_t n = read(fd, buffer, wanted);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      close(fd);
      return Fail(systemError(path, error));
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return std::optional<std::string>(std::move(content));
}

Result<> RefuseIfOthersCanChange(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return Fail(systemError(path, errno));
  }
  if (info.st_uid != geteuid() && info.st_uid != 0) return Fail(path + " is owned by another user");
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return Fail(path + " is writable by other users");
  }
  return {};
}

Result<> CreatePrivateDirectory(const std::string& dir) {
  std::filesystem::path built;
  for (const auto& part : std::filesystem::path(dir)) {
    built /= part;
    if (part.empty() || part == "/") continue;
    if (mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) {
      // EEXIST also comes back for a plain file, so check that it is a directory; stat follows
      // links, so a link to one passes.
      struct stat info {};
      if (stat(built.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
      return Fail(systemError(built.string(), ENOTDIR));
    }
    return Fail(systemError(built.string(), errno));
  }
  return {};
}

Result<> ReplaceFileAtomically(const std::string& path, std::string_view text) {
  // Created 0600 and exclusively by mkstemp, so nobody else can open it in between.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return Fail(systemError(temporary, errno));
  auto written = writeAll(fd, text, temporary);
  if (written && fchmod(fd, 0600) != 0) written = Fail(systemError(temporary, errno));
  // Flushed before the rename, or a crash could leave the new name on missing data.
  if (written && fsync(fd) != 0) written = Fail(systemError(temporary, errno));
  if (close(fd) != 0 && written) written = Fail(systemError(temporary, errno));
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = Fail(systemError(path, errno));
  }
  if (!written) {
    unlink(temporary.c_str());
    return written;
  }
  syncDirectory(std::filesystem::path(path).parent_path());
  return {};
}

}  // namespace zelk::platform
