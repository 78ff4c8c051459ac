/*
 * Opens the system's libcurl at run time and fills a table of function pointers from it. FindCurl
 * looks up each function through Bind and gives out the table only when all were found.
 */
#include <dlfcn.h>

#include <string>

#include "sdk/halvex/http/curl_library.h"

namespace sdk::http {

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

// F is deduced from the table's field. dlsym matches the name alone, so the field's declared
// signature must agree with libcurl's.
template <class F>
bool Bind(void* handle, const char* name, F& slot, std::string& missing) {
  void* symbol = ::dlsym(handle, name);
  if (symbol == nullptr) {
    missing = name;
    return false;
  }
  slot = reinterpret_cast<F>(symbol);
  return true;
}

}  // namespace

errors::Result<const CurlLibrary*> FindCurl() {
  // Static because the returned pointer is used after this function ends.
  static CurlLibrary library;
  // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load and
  // not a later request.
  void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    return {nullptr, errors::New(std::string("cannot load the HTTP library ") + kLibraryName +
                                 ": " + (why != nullptr ? why : "unknown error"))};
  }
  std::string missing;
  // The chain stops at the first failed lookup, so missing holds that one name.
  bool ok = Bind(handle, "curl_global_init", library.global_init, missing) &&
            Bind(handle, "curl_easy_init", library.easy_init, missing) &&
            Bind(handle, "curl_easy_cleanup", library.easy_cleanup, missing) &&
            Bind(handle, "curl_easy_reset", library.easy_reset, missing) &&
            Bind(handle, "curl_easy_setopt", library.easy_setopt, missing) &&
            Bind(handle, "curl_easy_perform", library.easy_perform, missing) &&
            Bind(handle, "curl_easy_getinfo", library.easy_getinfo, missing) &&
            Bind(handle, "curl_easy_strerror", library.easy_strerror, missing) &&
            Bind(handle, "curl_slist_append", library.slist_append, missing) &&
            Bind(handle, "curl_slist_free_all", library.slist_free_all, missing);
  if (!ok) {
    return {nullptr,
            errors::New(std::string("the HTTP library ") + kLibraryName + " lacks " + missing)};
  }
  // The library stays loaded until the process ends.
  return {&library, nullptr};
}

}  // namespace sdk::http
