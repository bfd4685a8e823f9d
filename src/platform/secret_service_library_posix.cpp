#include "platform/secret_service_library_posix.hpp"

#include "platform/shared_library.hpp"

namespace zelk::platform {
namespace {

// The run-time name of the library (its soname), present without the development files. Its
// handle also finds the GLib functions, from the libraries it depends on.
constexpr const char* libraryFile = "libsecret-1.so.0";

template <class Function>
bool resolve(const SharedLibrary& library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(library.Symbol(name));
  return out != nullptr;
}

Result<const SecretServiceLibrary*> load() {
  static SecretServiceLibrary secret;
  Result<SharedLibrary> library = SharedLibrary::Open(libraryFile);
  if (!library) return Fail("loading libsecret", std::move(library.error()));
  const SharedLibrary& l = *library;
  const bool complete =
      resolve(l, "secret_service_get_sync", secret.service_get_sync) &&
      resolve(l, "secret_collection_for_alias_sync", secret.collection_for_alias_sync) &&
      resolve(l, "secret_collection_get_locked", secret.collection_get_locked) &&
      resolve(l, "secret_item_create_sync", secret.item_create_sync) &&
      resolve(l, "secret_service_search_sync", secret.service_search_sync) &&
      resolve(l, "secret_item_get_locked", secret.item_get_locked) &&
      resolve(l, "secret_item_get_secret", secret.item_get_secret) &&
      resolve(l, "secret_item_delete_sync", secret.item_delete_sync) &&
      resolve(l, "secret_value_new", secret.value_new) &&
      resolve(l, "secret_value_get", secret.value_get) &&
      resolve(l, "secret_value_unref", secret.value_unref) &&
      resolve(l, "g_hash_table_new", secret.hash_table_new) &&
      resolve(l, "g_hash_table_insert", secret.hash_table_insert) &&
      resolve(l, "g_hash_table_unref", secret.hash_table_unref) &&
      resolve(l, "g_str_hash", secret.str_hash) && resolve(l, "g_str_equal", secret.str_equal) &&
      resolve(l, "g_list_free", secret.list_free) &&
      resolve(l, "g_object_unref", secret.object_unref) &&
      resolve(l, "g_error_free", secret.error_free);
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
