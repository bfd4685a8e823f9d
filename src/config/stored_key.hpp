// Where the API key is kept between runs: in the system's credential store for the configured
// address when one takes it, in config.yaml otherwise (and in files written before the store
// was used, which keep working). Only a command that needs a key reaches the store.
#pragma once

#include <optional>
#include <string>

#include "config/config.hpp"
#include "core/error.hpp"

namespace zelk::config {

enum class KeyStorage {
  SystemStoreFirst,  // the file only when no store takes the key
  FileOnly,
};

enum class KeyPlace { SystemStore, File };

struct SavedKey {
  KeyPlace Place = KeyPlace::File;
  // Why the system's store was not used, when it was tried and failed.
  std::optional<Error> StoreProblem;
};

// Stores `key` for config.APIURL and saves config with the other settings as they are: with an
// empty api_key when the store took the key, with the key otherwise. Fails as Save does.
Result<SavedKey> SaveAPIKey(Config config, const std::string& key, KeyStorage storage);

struct FoundKey {
  std::string Key;  // empty when no source has one
  // Why the store could not be asked, when it had to be.
  std::optional<Error> StoreProblem;
};

// ZELK_API_KEY when set and not empty, then a non-empty api_key of the file, then the store's
// key for config.APIURL.
FoundKey FindAPIKey(const Config& config);

struct RemovedKey {
  bool FromStore = false;
  bool FromFile = false;
  // Why the store could not be asked: any key it holds is still there.
  std::optional<Error> StoreProblem;
};

// Removes the key for config.APIURL from the store and from the file, whose other settings
// stay; the file is written only when it held a key. Fails as Save does.
Result<RemovedKey> RemoveAPIKey(Config config);

}  // namespace zelk::config
