# Cross-build for 64-bit Windows with Debian's mingw-w64; its programs (the
# tests among them) run under wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ORBIQ_MINGW_TRIPLE x86_64-w64-mingw32)
set(ORBIQ_WINDOWS_ARCH x64)
find_program(ORBIQ_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ORBIQ_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORBIQ_WINE64})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
