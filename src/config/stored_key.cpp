#include "config/stored_key.hpp"

#include "platform/credential_store.hpp"

namespace zelk::config {

Result<SavedKey> SaveAPIKey(Config config, const std::string& key, KeyStorage storage) {
  SavedKey saved;
  if (storage == KeyStorage::SystemStoreFirst) {
    if (auto stored = platform::StoreKey(config.APIURL, key); stored) {
      saved.Place = KeyPlace::SystemStore;
    } else {
      saved.StoreProblem = std::move(stored.error());
    }
  }
  // A key left in the file would be found before the store's.
  config.APIKey = saved.Place == KeyPlace::SystemStore ? "" : key;
  if (auto written = config.Save(); !written) return Fail(written.error());
  return saved;
}

FoundKey FindAPIKey(const Config& config) {
  if (std::string key = config.ResolveAPIKey(); !key.empty()) return {.Key = std::move(key)};
  auto stored = platform::StoredKey(config.APIURL);
  if (!stored) return {.StoreProblem = std::move(stored.error())};
  return {.Key = stored->value_or("")};
}

Result<RemovedKey> RemoveAPIKey(Config config) {
  RemovedKey removed;
  if (auto forgotten = platform::ForgetKey(config.APIURL); forgotten) {
    removed.FromStore = *forgotten;
  } else {
    removed.StoreProblem = std::move(forgotten.error());
  }
  if (!config.APIKey.empty()) {
    config.APIKey.clear();
    if (auto written = config.Save(); !written) return Fail(written.error());
    removed.FromFile = true;
  }
  return removed;
}

}  // namespace zelk::config
