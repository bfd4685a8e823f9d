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
// a pipe, costs no more than `limit` bytes. nullopt when the file does not exist. Errors read
// "<path>: <system's reason>".
Result<std::optional<std::string>> ReadFileIfPresent(const std::string& path, std::size_t limit);

// Creates `dir` and its missing parents, each new one private to the user; directories that
// already exist keep their permissions.
Result<> CreatePrivateDirectory(const std::string& dir);

// Replaces `path` with `text`, readable by the user only: a temporary file in the same directory,
// flushed to disk, then moved over `path` in one step, so that a crash or a full disk leaves the
// old file or the new one, never half of one. The temporary file is removed on failure.
Result<> ReplaceFileAtomically(const std::string& path, std::string_view text);

}  // namespace zelk::platform
