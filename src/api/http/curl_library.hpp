// libcurl loaded on first use: most commands (--version, help, completion, flag errors)
// make no request, and linking libcurl would make each of them load its thirty-odd shared
// objects and initialise TLS at start-up.
#pragma once

#include <curl/curl.h>

#include "core/error.hpp"

namespace zelk::api {

// The libcurl functions the transport calls, by the names libcurl gives them.
struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_strerror) url_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_free) free;
  decltype(&curl_version_info) version_info;
};

// Loads and initialises libcurl once per process (curl_global_init, which must run before
// any other thread uses it); later calls return the same outcome. Fails with the loader's
// reason when the library or one of its functions is missing.
Result<const CurlLibrary*> LoadCurl();

}  // namespace zelk::api
