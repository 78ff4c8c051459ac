// libcurl, as the build reaches it. The release builds link a libcurl of
// HTTP and HTTPS only (scripts/curl-deps.sh), so that a request loads no
// shared library; a build without it opens the system's libcurl with dlopen
// when the first exchange needs it, so that starts that send nothing (the
// metadata answer) do not pay for loading about thirty libraries.
#pragma once

#include <curl/curl.h>

#include "sdk/common/errors/error.h"

namespace sdk::http {

// The libcurl functions the transport calls.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL* handle);
  void (*easy_reset)(CURL* handle);
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* handle);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  const char* (*easy_strerror)(CURLcode code);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
};

// The loaded library, initialised once for the process; an error when it
// cannot be opened, lacks one of the functions or fails to initialise.
errors::Result<const CurlLibrary*> LoadCurl();

// The build's side (curl_library_linked.cpp, curl_library_loaded.cpp): the
// functions found, not yet initialised. Called once, by LoadCurl.
errors::Result<const CurlLibrary*> FindCurl();

}  // namespace sdk::http
