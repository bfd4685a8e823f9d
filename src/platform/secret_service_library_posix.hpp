// libsecret, the client of the Secret Service, loaded on first use: only commands that look up
// or store a key need it, and linking it would make every start (--version, help, completion)
// load GLib, GIO and libgcrypt with it.
#pragma once

#include <libsecret/secret.h>

#include "core/error.hpp"

namespace zelk::platform {

// The libsecret and GLib functions the credential store calls, by their own names less the
// library's prefix.
struct SecretServiceLibrary {
  decltype(&secret_service_get_sync) service_get_sync;
  decltype(&secret_collection_for_alias_sync) collection_for_alias_sync;
  decltype(&secret_collection_get_locked) collection_get_locked;
  decltype(&secret_item_create_sync) item_create_sync;
  decltype(&secret_service_search_sync) service_search_sync;
  decltype(&secret_item_get_locked) item_get_locked;
  decltype(&secret_item_get_secret) item_get_secret;
  decltype(&secret_item_delete_sync) item_delete_sync;
  decltype(&secret_value_new) value_new;
  decltype(&secret_value_get) value_get;
  decltype(&secret_value_unref) value_unref;
  decltype(&g_hash_table_new) hash_table_new;
  decltype(&g_hash_table_insert) hash_table_insert;
  decltype(&g_hash_table_unref) hash_table_unref;
  decltype(&g_str_hash) str_hash;
  decltype(&g_str_equal) str_equal;
  decltype(&g_list_free) list_free;
  decltype(&g_object_unref) object_unref;
  decltype(&g_error_free) error_free;
};

// Loads libsecret once per process; later calls return the same outcome. Fails with the
// loader's reason when the library or one of its functions is missing.
Result<const SecretServiceLibrary*> LoadSecretService();

}  // namespace zelk::platform
