/*
 * Binds libsecret and GLib functions to one static table of pointers at run time. The first
 * LoadSecretService call runs load() and keeps its Result, failure included, so a failed load is
 * not tried again in the same process. Callers get the table's address only once every name has
 * resolved.
 */
#include "platform/secret_service_library_posix.hpp"

#include "platform/shared_library.hpp"

namespace zelk::platform {
namespace {

// The run-time name of the library (its soname), present without the development files. Its
// handle also finds the GLib functions, from the libraries it depends on.
constexpr const char* libraryFile = "libsecret-1.so.0";

Result<const SecretServiceLibrary*> load() {
  // Static because callers keep its address after load() returns. It is written only here, before
  // that address is handed out, so readers need no lock.
  static SecretServiceLibrary secret;
  Result<SharedLibrary> library = SharedLibrary::Open(libraryFile);
  if (!library) return Fail("loading libsecret", std::move(library.error()));
  const SharedLibrary& l = *library;
  // The chain stops at the first missing name and leaves the later pointers null; the check below
  // keeps such a table from callers. Resolve casts to whatever type the field has, so the compiler
  // cannot notice a name paired with the wrong field.
  const bool complete =
      l.Resolve("secret_service_get_sync", secret.service_get_sync) &&
      l.Resolve("secret_collection_for_alias_sync", secret.collection_for_alias_sync) &&
      l.Resolve("secret_collection_get_locked", secret.collection_get_locked) &&
      l.Resolve("secret_item_create_sync", secret.item_create_sync) &&
      l.Resolve("secret_service_search_sync", secret.service_search_sync) &&
      l.Resolve("secret_item_get_locked", secret.item_get_locked) &&
      l.Resolve("secret_item_get_secret", secret.item_get_secret) &&
      l.Resolve("secret_item_delete_sync", secret.item_delete_sync) &&
      l.Resolve("secret_value_new", secret.value_new) &&
      l.Resolve("secret_value_get", secret.value_get) &&
      l.Resolve("secret_value_unref", secret.value_unref) &&
      l.Resolve("g_hash_table_new", secret.hash_table_new) &&
      l.Resolve("g_hash_table_insert", secret.hash_table_insert) &&
      l.Resolve("g_hash_table_unref", secret.hash_table_unref) &&
      l.Resolve("g_str_hash", secret.str_hash) && l.Resolve("g_str_equal", secret.str_equal) &&
      l.Resolve("g_list_free", secret.list_free) &&
      l.Resolve("g_object_unref", secret.object_unref) &&
      l.Resolve("g_error_free", secret.error_free);
  if (!complete) {
    return Fail("loading libsecret",
                Error(std::string(libraryFile) +
                      " lacks functions this program needs (version 0.18 or later is required)"));
  }
  return &secret;
}

}  // namespace

Result<const SecretServiceLibrary*> LoadSecretService() {
  // A function-local static is initialised once, even when threads race to it.
  static const Result<const SecretServiceLibrary*> loaded = load();
  return loaded;
}

}  // namespace zelk::platform
