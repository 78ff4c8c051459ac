# Every dependency comes from Debian's packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)

# RE2's soname changes between releases: link it statically.
find_library(RE2_STATIC NAMES libre2.a REQUIRED)
find_path(RE2_INCLUDE re2/re2.h REQUIRED)

add_library(orbiq_deps INTERFACE)
# libcurl is opened with dlopen at its first use (sdk/halvex/http): its headers
# are needed, its library is not linked, so starts that send nothing do not pay
# for loading it.
target_include_directories(orbiq_deps INTERFACE ${RE2_INCLUDE} ${CURL_INCLUDE_DIRS})
target_link_libraries(orbiq_deps INTERFACE
  nlohmann_json::nlohmann_json
  ${RE2_STATIC}
  ZLIB::ZLIB
  ${CMAKE_DL_LIBS}
  PkgConfig::UTF8PROC
  Threads::Threads)
