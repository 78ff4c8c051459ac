# Every dependency comes from Debian's packages (scripts/setup.sh installs them).
# Windows builds take theirs from scripts/windows.sh.
if(WIN32)
  include(DependenciesWindows)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
set(ORBIQ_CURL_PREFIX "" CACHE PATH
  "A libcurl built by scripts/curl-deps.sh, linked in; empty: the system's, opened at run time")
# The presets link the libcurl that scripts/setup.sh built for the installed
# curl and OpenSSL (a cross build's toolchain file finds its own).
if(ORBIQ_FIND_DEPS AND NOT CMAKE_CROSSCOMPILING)
  include(BuiltDeps)
  orbiq_built_deps(ORBIQ_CURL_PREFIX curl-deps.sh ORBIQ_DEPS_CACHE /var/cache/orbiq-deps
    "bash scripts/setup.sh" --prefix)
endif()
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)

# RE2's soname changes between releases: link it statically.
find_library(RE2_STATIC NAMES libre2.a REQUIRED)
find_path(RE2_INCLUDE re2/re2.h REQUIRED)

# zlib and utf8proc serve every start of the plugin (catalogues, display
# width): linked statically, the loader has two libraries fewer to map.
find_library(ZLIB_STATIC NAMES libz.a REQUIRED)
find_library(UTF8PROC_STATIC NAMES libutf8proc.a REQUIRED)

add_library(orbiq_deps INTERFACE)
if(ORBIQ_CURL_PREFIX)
  # libcurl of HTTP and HTTPS only with Debian's OpenSSL, both linked
  # statically: a request loads no shared library, and a start that sends
  # nothing maps none of their pages.
  find_path(CURL_INCLUDE_DIRS curl/curl.h PATHS ${ORBIQ_CURL_PREFIX}/include NO_DEFAULT_PATH
    REQUIRED)
  find_library(CURL_STATIC NAMES libcurl.a PATHS ${ORBIQ_CURL_PREFIX}/lib NO_DEFAULT_PATH
    REQUIRED)
  find_library(SSL_STATIC NAMES libssl.a REQUIRED)
  find_library(CRYPTO_STATIC NAMES libcrypto.a REQUIRED)
  target_compile_definitions(orbiq_deps INTERFACE CURL_STATICLIB)
  target_link_libraries(orbiq_deps INTERFACE ${CURL_STATIC} ${SSL_STATIC} ${CRYPTO_STATIC})
else()
  # The system's libcurl is opened with dlopen at its first use: its headers
  # are needed, its library is not linked. Its TLS library, OpenSSL, is:
  # the transport sets a check on its TLS contexts (name_check_posix.cpp).
  pkg_check_modules(CURL REQUIRED libcurl)
  find_package(OpenSSL REQUIRED)
  target_link_libraries(orbiq_deps INTERFACE OpenSSL::SSL OpenSSL::Crypto)
endif()
target_include_directories(orbiq_deps INTERFACE ${RE2_INCLUDE} ${CURL_INCLUDE_DIRS}
  ${ZLIB_INCLUDE_DIRS} ${UTF8PROC_INCLUDE_DIRS})
target_compile_definitions(orbiq_deps INTERFACE UTF8PROC_STATIC)
target_link_libraries(orbiq_deps INTERFACE
  nlohmann_json::nlohmann_json
  ${RE2_STATIC}
  ${ZLIB_STATIC}
  ${CMAKE_DL_LIBS}
  ${UTF8PROC_STATIC}
  Threads::Threads)
