#include "sdk/halvex/http/curl_library.h"

// libcurl is linked into the executable (on Windows with Schannel, on Linux
// with OpenSSL): there is no shared library to find, and the functions are
// taken as they are.

namespace sdk::http {

errors::Result<const CurlLibrary*> FindCurl() {
  static const CurlLibrary library{
      .global_init = &curl_global_init,
      .easy_init = &curl_easy_init,
      .easy_cleanup = &curl_easy_cleanup,
      .easy_reset = &curl_easy_reset,
      .easy_setopt = &curl_easy_setopt,
      .easy_perform = &curl_easy_perform,
      .easy_getinfo = &curl_easy_getinfo,
      .easy_strerror = &curl_easy_strerror,
      .slist_append = &curl_slist_append,
      .slist_free_all = &curl_slist_free_all,
  };
  return {&library, nullptr};
}

}  // namespace sdk::http
