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
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)

# RE2's soname changes between releases: link it statically.
find_library(RE2_STATIC NAMES libre2.a REQUIRED)
find_path(RE2_INCLUDE re2/re2.h REQUIRED)

# zlib and utf8proc serve every start of the plugin (catalogues, display
# width): linked statically, the loader has two libraries fewer to map.
find_library(ZLIB_STATIC NAMES libz.a REQUIRED)
find_library(UTF8PROC_STATIC NAMES libutf8proc.a REQUIRED)

add_library(orbiq_deps INTERFACE)
# libcurl is opened with dlopen at its first use (sdk/halvex/http): its headers
# are needed, its library is not linked, so starts that send nothing do not pay
# for loading it.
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
