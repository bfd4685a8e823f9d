// Files as the configuration keeps them: read up to a limit when present, kept in a directory that
// only the user may enter, and replaced so that no reader ever sees half of one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace zelk::platform {

// The file's bytes up to `limit` and one beyond, so that a text longer than `limit` says the
// file is larger without the whole of it being read: a huge file, or one without an end such as
// a pipe, costs no more than `limit` bytes. nullopt when the file does not exist. Anything but a
// regular file (a pipe, a device, a directory) is refused with "not a regular file" without
// waiting for a writer or reading from it. Other errors read "<path>: <system's reason>".
Result<std::optional<std::string>> ReadFileIfPresent(const std::string& path, std::size_t limit);

// Fails when someone other than the user could change `path` (or, through it, what a file in it
// says): "<path> is owned by another user" (the administrator's own count as the user's) or
// "<path> is writable by other users". Succeeds when `path` does not exist. On Windows the
// user's profile, where the configuration lives, is private to the user already, and nothing
// is checked.
Result<> RefuseIfOthersCanChange(const std::string& path);

// Creates `dir` and its missing parents, each new one private to the user; directories that
// already exist keep their permissions.
Result<> CreatePrivateDirectory(const std::string& dir);

// Replaces `path` with `text`, readable by the user only: a temporary file in the same directory,
// flushed to disk, then moved over `path` in one step, so that a crash or a full disk leaves the
// old file or the new one, never half of one. The temporary file is removed on failure.
Result<> ReplaceFileAtomically(const std::string& path, std::string_view text);

}  // namespace zelk::platform
