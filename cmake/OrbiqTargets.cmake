# Compile flags shared by every target of ours.
add_library(orbiq_build_flags INTERFACE)
# Warnings fail the build where the scripts ask for it (ORBIQ_WERROR); clang's
# fuzzing build warns of things g++ does not, and the warnings are the g++
# builds' job.
if(ORBIQ_WERROR AND NOT ORBIQ_FUZZ)
  set(orbiq_werror -Werror)
endif()
target_compile_options(orbiq_build_flags INTERFACE -Wall -Wextra -Wpedantic ${orbiq_werror}
  # Designated initializers leave the fields they do not name at their defaults.
  -Wno-missing-field-initializers)
target_include_directories(orbiq_build_flags INTERFACE ${PROJECT_SOURCE_DIR})
# Paths in the debugging information and in __FILE__ are written relative to
# the project folder, so two clones of one commit build the same bytes (and
# ccache, which keys on the option, cannot hand one clone's paths to another).
# Debuggers find the sources when started in the project folder.
target_compile_options(orbiq_build_flags INTERFACE -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
if(WIN32)
  # Every executable stands alone: it imports only the system's own DLLs.
  # Release executables carry no symbols.
  # The linker stamps no time into the executable: two builds of one commit
  # are the same bytes.
  target_link_options(orbiq_build_flags INTERFACE -static $<$<CONFIG:Release>:-s>
    -Wl,--no-insert-timestamp)
endif()
if(NOT WIN32 AND NOT ORBIQ_SANITIZE AND NOT ORBIQ_FUZZ)
  # A section for every function, so that the linker can place the functions
  # that starts run side by side (the start order, in CMakeLists.txt).
  target_compile_options(orbiq_build_flags INTERFACE -ffunction-sections)
endif()
if(ORBIQ_SANITIZE)
  target_compile_options(orbiq_build_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(orbiq_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(ORBIQ_FUZZ)
  # Coverage for libFuzzer in every unit; the targets link its main.
  target_compile_options(orbiq_build_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(orbiq_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# orbiq_layer(NAME DIR [EXCLUDE SUBDIR...] DEPS ...): a static library of
# every .cpp below DIR but those below an EXCLUDE folder (DIR/SUBDIR, built
# as a library of its own). A platform unit has a _posix.cpp and a _win.cpp side; only the target's side
# is built. The HTTP library is linked (a _linked.cpp side) on Windows and
# where ORBIQ_CURL_PREFIX names a built libcurl, else opened at run time (a
# _loaded.cpp side). A layer without sources yet is an interface library.
function(orbiq_layer name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    set(excluded_prefix ${PROJECT_SOURCE_DIR}/${dir}/${excluded}/)
    foreach(source IN LISTS sources)
      string(FIND "${source}" "${excluded_prefix}" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM sources ${source})
      endif()
    endforeach()
  endforeach()
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
  endif()
  if(WIN32 OR ORBIQ_CURL_PREFIX)
    list(FILTER sources EXCLUDE REGEX "_loaded\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_linked\\.cpp$")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} orbiq_build_flags)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} orbiq_build_flags)
  endif()
endfunction()
