# Cross-build for 32-bit x86 Windows with Debian's mingw-w64 (posix thread
# model: the win32 one has no std::mutex). The build machines execute no
# 32-bit x86 code: its programs (the tests among them) run under the 32-bit
# Wine of scripts/wine32-deps.sh, whose launcher scripts/windows.sh passes as
# ORBIQ_WINE32; without it the build is compiled and linked only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ORBIQ_MINGW_TRIPLE i686-w64-mingw32)
set(ORBIQ_WINDOWS_ARCH x86)
if(ORBIQ_WINE32)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORBIQ_WINE32})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORBIQ_WINE32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
