/*
 * Fills a table of libcurl function pointers at run time. LoadCurl runs load on its first call and
 * keeps the outcome, success or failure, for the rest of the process. load opens the library,
 * resolves each function by name, then runs the global initialisation, and returns a pointer to
 * its table only when all three steps succeed.
 */
#include "api/http/curl_library.hpp"

#include <fmt/format.h>

#include "platform/shared_library.hpp"

namespace zelk::api {
namespace {

// The run-time name of the library (its soname), present without the development files.
constexpr const char* libraryFile = "libcurl.so.4";

Result<const CurlLibrary*> load() {
  // Static, so the pointer returned at the end stays valid after load returns.
  static CurlLibrary curl;
  Result<platform::SharedLibrary> library = platform::SharedLibrary::Open(libraryFile);
  if (!library) return Fail("loading libcurl", std::move(library.error()));
  // Kept out of the table because it is called once, below, and callers have no use for it.
  decltype(&curl_global_init) globalInit = nullptr;
  // The chain stops at the first name that does not resolve and leaves the later pointers null;
  // the return below keeps such a table from callers.
  const bool complete = library->Resolve("curl_global_init", globalInit) &&
                        library->Resolve("curl_easy_init", curl.easy_init) &&
                        library->Resolve("curl_easy_cleanup", curl.easy_cleanup) &&
                        library->Resolve("curl_easy_reset", curl.easy_reset) &&
                        library->Resolve("curl_easy_setopt", curl.easy_setopt) &&
                        library->Resolve("curl_easy_perform", curl.easy_perform) &&
                        library->Resolve("curl_easy_getinfo", curl.easy_getinfo) &&
                        library->Resolve("curl_easy_strerror", curl.easy_strerror) &&
                        library->Resolve("curl_url", curl.url) &&
                        library->Resolve("curl_url_cleanup", curl.url_cleanup) &&
                        library->Resolve("curl_url_set", curl.url_set) &&
                        library->Resolve("curl_url_get", curl.url_get) &&
                        library->Resolve("curl_url_strerror", curl.url_strerror) &&
                        library->Resolve("curl_slist_append", curl.slist_append) &&
                        library->Resolve("curl_slist_free_all", curl.slist_free_all) &&
                        library->Resolve("curl_free", curl.free) &&
                        library->Resolve("curl_version_info", curl.version_info);
  if (!complete) {
    return Fail("loading libcurl",
                Error(fmt::format("{} lacks functions this program needs (version 7.85 or "
                                  "later is required)",
                                  libraryFile)));
  }
  // Comes after the lookups, so a library that lacks a function is never initialised.
  if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    return Fail("initialising libcurl", Error(fmt::format("error {}", static_cast<int>(code))));
  }
  return &curl;
}

}  // namespace

Result<const CurlLibrary*> LoadCurl() {
  // A function-local static is initialised once, even when threads race to it.
  static const Result<const CurlLibrary*> loaded = load();
  return loaded;
}

}  // namespace zelk::api
