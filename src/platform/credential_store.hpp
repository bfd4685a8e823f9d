// The system's store of the user's secrets, which keeps the API key out of files that end up
// in backups and dotfile repositories and that any of the user's programs can read without an
// unlock: the Secret Service on Linux (GNOME Keyring, KWallet, KeePassXC), the Credential
// Manager on Windows. One key per service address, so two addresses keep two keys.
#pragma once

#include <optional>
#include <string>

#include "core/error.hpp"

namespace zelk::platform {

// The key stored for `address`, or nothing when none is. Fails, with the system's reason,
// when there is no store to ask, or when it is locked: an unlock could only be granted
// through a prompt, which a console program must not raise behind the user's back.
Result<std::optional<std::string>> StoredKey(const std::string& address);

// Stores `key` for `address`, replacing the one stored before. Fails as StoredKey does.
Result<> StoreKey(const std::string& address, const std::string& key);

// Removes the key stored for `address`; true when there was one.
Result<bool> ForgetKey(const std::string& address);

}  // namespace zelk::platform
