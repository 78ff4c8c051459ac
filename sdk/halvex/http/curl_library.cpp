/*
 * Joins the build's FindCurl to libcurl's global initialisation and shares the single outcome with
 * the callers of LoadCurl.
 */
#include "sdk/halvex/http/curl_library.h"

#include <mutex>
#include <string>

namespace sdk::http {

namespace {

errors::Result<const CurlLibrary*> FindAndInitialise() {
  auto [library, err] = FindCurl();
  if (err) return {nullptr, err};
  if (CURLcode code = library->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    return {nullptr, errors::New(std::string("cannot initialise the HTTP library: ") +
                                 library->easy_strerror(code))};
  }
  return {library, nullptr};
}

}  // namespace

errors::Result<const CurlLibrary*> LoadCurl() {
  static std::once_flag once;
  static errors::Result<const CurlLibrary*> loaded;
  // Concurrent first callers wait here for one attempt. A failure is kept too, so later calls get
  // the same error without a retry.
  std::call_once(once, [] { loaded = FindAndInitialise(); });
  return loaded;
}

}  // namespace sdk::http
