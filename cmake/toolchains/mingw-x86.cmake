# Cross-build for 32-bit x86 Windows with Debian's mingw-w64 (posix thread
# model: the win32 one has no std::mutex). x86 code cannot run on the build
# machines, so no emulator is set: these builds are compiled and linked only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ORBIQ_MINGW_TRIPLE i686-w64-mingw32)
set(ORBIQ_WINDOWS_ARCH x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
