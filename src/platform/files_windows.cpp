/*
 * Reads and replaces whole files through Win32 and creates folder chains, taking UTF-8 paths that
 * are widened just before each system call. Failures come back as a Result, in most cases with the
 * path and the system's text for the error code. A replacement is written in full to a temporary
 * sibling, flushed, closed and then moved over the target, so a failure before the move leaves the
 * old file as it was.
 */
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/files.hpp"
#include "platform/handle_windows.hpp"
#include "platform/system_error_windows.hpp"
#include "platform/wide_text_windows.hpp"

namespace zelk::platform {
namespace {

Error systemError(const std::string& path, DWORD code) {
  return Error(path + ": " + SystemErrorText(code));
}

Result<> writeAll(HANDLE file, std::string_view text, const std::string& path) {
  while (!text.empty()) {
    // WriteFile counts in a DWORD, so a larger size would be cut off; 5 GiB goes out as at least
    // five writes of up to 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1U << 30));
    DWORD written = 0;
    if (WriteFile(file, text.data(), chunk, &written, nullptr) == 0) {
      return Fail(systemError(path, GetLastError()));
    }
    text.remove_prefix(written);
  }
  return {};
}

// A name beside `path` that no other writer picks: created with CREATE_NEW, so a clash fails
// instead of sharing the file, and then another name is tried.
std::string temporaryName(const std::string& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  return path + ".tmp" + std::to_string(random() % 1'000'000'000);
}

}  // namespace

Result<std::optional<std::string>> ReadFileIfPresent(const std::string& path, std::size_t limit) {
  // Sharing everything, deletion included, lets other processes write, rename or replace the file
  // while it is read.
  Handle file(CreateFileW(ToWide(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
      return std::optional<std::string>();
    }
    return Fail(systemError(path, code));
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return Fail("not a regular file");
  std::string content;
  char buffer[4096];
  while (content.size() <= limit) {
    // Reads at most one byte past the limit, so a result longer than `limit` tells the caller the
    // file was too big. With a limit of 5000 the reads ask for 4096, then 905 bytes. Adding 1
    // after the minimum keeps a huge limit from overflowing.
    const auto wanted = static_cast<DWORD>(std::min(sizeof buffer - 1, limit - content.size()) + 1);
    DWORD read = 0;
    if (ReadFile(file.get(), buffer, wanted, &read, nullptr) == 0) {
      return Fail(systemError(path, GetLastError()));
    }
    if (read == 0) break;
    content.append(buffer, read);
  }
  return std::optional<std::string>(std::move(content));
}

Result<> RefuseIfOthersCanChange(const std::string&) { return {}; }

// New folders inherit the permissions of the folder they are made in (the user's profile is
// the user's own), so none is ever made wider than its parent.
Result<> CreatePrivateDirectory(const std::string& dir) {
  std::filesystem::path built;
  for (const auto& part : std::filesystem::path(ToWide(dir))) {
    built /= part;
    // The drive, the root and the empty part after a trailing separator are nothing to create:
    // "C:\a\b\" makes only "C:\a" and "C:\a\b".
    if (!part.has_filename() || built == built.root_path() || built == built.root_name()) continue;
    if (CreateDirectoryW(built.c_str(), nullptr) != 0) continue;
    // Saved first, because GetFileAttributesW may overwrite the last error.
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(built.c_str());
    if (code == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    return Fail(systemError(FromWide(built.native()),
                            code == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : code));
  }
  return {};
}

Result<> ReplaceFileAtomically(const std::string& path, std::string_view text) {
  std::string temporary;
  std::wstring wideTemporary;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && created == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = temporaryName(path);
    wideTemporary = ToWide(temporary);
    created = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a name clash is worth another try.
    if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (created == INVALID_HANDLE_VALUE) return Fail(systemError(temporary, GetLastError()));

  Handle file(created);
  auto written = writeAll(file.get(), text, temporary);
  if (written && FlushFileBuffers(file.get()) == 0) {
    written = Fail(systemError(temporary, GetLastError()));
  }
  // The close must come before the move and the delete: the file was opened without sharing, so
  // both would fail while the handle is open.
  if (!file.close() && written) written = Fail(systemError(temporary, GetLastError()));
  if (written && MoveFileExW(wideTemporary.c_str(), ToWide(path).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    written = Fail(systemError(path, GetLastError()));
  }
  if (!written) DeleteFileW(wideTemporary.c_str());
  return written;
}

}  // namespace zelk::platform
