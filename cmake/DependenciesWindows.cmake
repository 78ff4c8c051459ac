# The libraries of a Windows build: RE2, utf8proc, libcurl (Schannel) and the
# nlohmann headers come from the prefix that scripts/windows.sh cross-builds
# (ORBIQ_WIN_DEPS_PREFIX, searched through the toolchain's find root), zlib
# from Debian's mingw-w64 package. All are linked statically.
find_package(Threads REQUIRED)
find_path(NLOHMANN_INCLUDE nlohmann/json.hpp REQUIRED)
find_path(RE2_INCLUDE re2/re2.h REQUIRED)
find_path(CURL_INCLUDE curl/curl.h REQUIRED)
find_path(UTF8PROC_INCLUDE utf8proc.h REQUIRED)
find_path(ZLIB_INCLUDE zlib.h REQUIRED)
find_library(RE2_STATIC NAMES libre2.a REQUIRED)
find_library(CURL_STATIC NAMES libcurl.a REQUIRED)
find_library(UTF8PROC_STATIC NAMES libutf8proc.a REQUIRED)
find_library(ZLIB_STATIC NAMES libz.a REQUIRED)

add_library(orbiq_deps INTERFACE)
# The Windows build links libcurl itself: there is no loader cost to avoid.
target_include_directories(orbiq_deps INTERFACE ${NLOHMANN_INCLUDE} ${RE2_INCLUDE}
  ${CURL_INCLUDE} ${UTF8PROC_INCLUDE} ${ZLIB_INCLUDE})
target_compile_definitions(orbiq_deps INTERFACE UTF8PROC_STATIC CURL_STATICLIB
  WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_link_libraries(orbiq_deps INTERFACE
  ${RE2_STATIC} ${CURL_STATIC} ${UTF8PROC_STATIC} ${ZLIB_STATIC}
  ws2_32 crypt32 secur32 bcrypt advapi32 winmm shell32
  Threads::Threads)
