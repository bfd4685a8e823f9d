// The Secret Service over D-Bus, through libsecret. Nothing here ever asks the service to
// unlock: on a desktop the login keyring is open while the user is, and a prompt from a
// console program, perhaps on another screen or none, is worse than the announced fallback.
#include <memory>
#include <vector>

#include "platform/credential_store.hpp"
#include "platform/secret_service_library_posix.hpp"

namespace zelk::platform {
namespace {

// The items of this program, one per service address.
const SecretSchema kSchema = {
    .name = "dev.zelkora.zelk.APIKey",
    .flags = SECRET_SCHEMA_NONE,
    .attributes = {{"api_url", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
};

constexpr const char* kLockedKey = "the keyring that holds the key is locked";

struct ObjectUnref {
  const SecretServiceLibrary* secret;
  void operator()(gpointer object) const { secret->object_unref(object); }
};
template <class Object>
using Owned = std::unique_ptr<Object, ObjectUnref>;

struct ValueUnref {
  const SecretServiceLibrary* secret;
  void operator()(SecretValue* value) const { secret->value_unref(value); }
};

// A GLib error as ours, freeing it; libsecret leaves none for a few failures it does not
// explain.
Error taken(const SecretServiceLibrary& secret, GError* error, const char* otherwise) {
  if (error == nullptr) return Error(otherwise);
  Error ours(error->message);
  secret.error_free(error);
  return ours;
}

// A connection to the service with a session open for passing secrets (encrypted where the
// service offers it). The service stays connected for the rest of the process.
class Connection {
 public:
  static Result<Connection> Open() {
    auto secret = LoadSecretService();
    if (!secret) return Fail(secret.error());
    GError* error = nullptr;
    SecretService* service =
        (*secret)->service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service == nullptr) return Fail(taken(**secret, error, "cannot reach the Secret Service"));
    return Connection(**secret, service);
  }

  // This program's items for `address`, with their secrets where they are unlocked.
  Result<std::vector<Owned<SecretItem>>> Items(const std::string& address) const {
    GHashTable* attributes = byAddress(address);
    GError* error = nullptr;
    GList* found = secret_->service_search_sync(
        service_.get(), &kSchema, attributes,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    secret_->hash_table_unref(attributes);
    if (error != nullptr) return Fail(taken(*secret_, error, ""));
    std::vector<Owned<SecretItem>> items;
    for (GList* at = found; at != nullptr; at = at->next) {
      items.emplace_back(static_cast<SecretItem*>(at->data), ObjectUnref{secret_});
    }
    // The items are owned above now; only the list's cells remain.
    secret_->list_free(found);
    return items;
  }

  // The key of an unlocked item, or nothing for a locked one.
  std::optional<std::string> KeyOf(SecretItem* item) const {
    if (secret_->item_get_locked(item)) return std::nullopt;
    std::unique_ptr<SecretValue, ValueUnref> value(secret_->item_get_secret(item),
                                                   ValueUnref{secret_});
    if (value == nullptr) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_->value_get(value.get(), &length);
    return std::string(bytes, length);
  }

  Result<> Store(const std::string& address, const std::string& key) const {
    GError* error = nullptr;
    Owned<SecretCollection> collection(
        secret_->collection_for_alias_sync(service_.get(), SECRET_COLLECTION_DEFAULT,
                                           SECRET_COLLECTION_NONE, nullptr, &error),
        ObjectUnref{secret_});
    if (collection == nullptr) return Fail(taken(*secret_, error, "the keyring has no default"));
    if (secret_->collection_get_locked(collection.get())) return Fail("the keyring is locked");
    std::unique_ptr<SecretValue, ValueUnref> value(
        secret_->value_new(key.data(), static_cast<gssize>(key.size()), "text/plain"),
        ValueUnref{secret_});
    GHashTable* attributes = byAddress(address);
    const std::string label = "zelk API key for " + address;
    SecretItem* item =
        secret_->item_create_sync(collection.get(), &kSchema, attributes, label.c_str(),
                                  value.get(), SECRET_ITEM_CREATE_REPLACE, nullptr, &error);
    secret_->hash_table_unref(attributes);
    if (item == nullptr) return Fail(taken(*secret_, error, "the keyring refused the key"));
    secret_->object_unref(item);
    return {};
  }

  Result<> Delete(SecretItem* item) const {
    GError* error = nullptr;
    if (secret_->item_delete_sync(item, nullptr, &error)) return {};
    return Fail(taken(*secret_, error, "the keyring kept the key"));
  }

 private:
  Connection(const SecretServiceLibrary& secret, SecretService* service)
      : secret_(&secret), service_(service, ObjectUnref{&secret}) {}

  // The attributes that find the item of `address`; the table borrows the texts.
  GHashTable* byAddress(const std::string& address) const {
    GHashTable* attributes = secret_->hash_table_new(secret_->str_hash, secret_->str_equal);
    secret_->hash_table_insert(attributes, const_cast<char*>(kSchema.attributes[0].name),
                               const_cast<char*>(address.c_str()));
    return attributes;
  }

  const SecretServiceLibrary* secret_;
  Owned<SecretService> service_;
};

}  // namespace

Result<std::optional<std::string>> StoredKey(const std::string& address) {
  auto connection = Connection::Open();
  if (!connection) return Fail(connection.error());
  auto items = connection->Items(address);
  if (!items) return Fail(items.error());
  for (const auto& item : *items) {
    if (auto key = connection->KeyOf(item.get())) return key;
  }
  if (!items->empty()) return Fail(kLockedKey);
  return std::nullopt;
}

Result<> StoreKey(const std::string& address, const std::string& key) {
  auto connection = Connection::Open();
  if (!connection) return Fail(connection.error());
  return connection->Store(address, key);
}

Result<bool> ForgetKey(const std::string& address) {
  auto connection = Connection::Open();
  if (!connection) return Fail(connection.error());
  auto items = connection->Items(address);
  if (!items) return Fail(items.error());
  for (const auto& item : *items) {
    // A locked item cannot be removed without an unlock, and would be found again.
    if (connection->KeyOf(item.get()) == std::nullopt) return Fail(kLockedKey);
    if (auto deleted = connection->Delete(item.get()); !deleted) return Fail(deleted.error());
  }
  return !items->empty();
}

}  // namespace zelk::platform
