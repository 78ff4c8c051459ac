# Shared part of the mingw-w64 toolchain files. ORBIQ_WIN_DEPS_PREFIX is the
# folder where scripts/windows.sh installed the cross-built libraries; the
# presets find the one of the installed versions.
if(ORBIQ_FIND_DEPS)
  include(${CMAKE_CURRENT_LIST_DIR}/../BuiltDeps.cmake)
  orbiq_built_deps(ORBIQ_WIN_DEPS_PREFIX windows-deps.sh ORBIQ_WINDOWS_CACHE
    /var/cache/orbiq-windows-deps "bash scripts/windows.sh --build" --prefix ${ORBIQ_WINDOWS_ARCH})
endif()
set(CMAKE_C_COMPILER ${ORBIQ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORBIQ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORBIQ_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ORBIQ_MINGW_TRIPLE} ${ORBIQ_WIN_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Passed on to try_compile projects, which read the toolchain file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORBIQ_WIN_DEPS_PREFIX)
