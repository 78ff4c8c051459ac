# Cross-build for 32-bit x86 Linux with Debian's i686 cross compiler, linked
# statically and run under qemu-i386-static: the 32-bit data model of the
# Windows x86 build (32-bit long, size_t, pointers and time_t) on a machine
# that runs no 32-bit code itself. ORBIQ_I686_SYSROOT is the folder where
# scripts/i686-deps.sh unpacked Debian's i386 libraries; ORBIQ_CURL_PREFIX
# (optional) a libcurl built for i686.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
if(ORBIQ_FIND_DEPS)  # the preset: the sysroot and libcurl of the installed versions
  include(${CMAKE_CURRENT_LIST_DIR}/../BuiltDeps.cmake)
  orbiq_built_deps(ORBIQ_I686_SYSROOT i686-deps.sh ORBIQ_I686_CACHE /var/cache/orbiq-i686-deps
    "bash scripts/i686.sh" --sysroot)
  orbiq_built_deps(ORBIQ_CURL_PREFIX i686-deps.sh ORBIQ_I686_CACHE /var/cache/orbiq-i686-deps
    "bash scripts/i686.sh" --curl)
endif()
if(NOT ORBIQ_I686_SYSROOT AND DEFINED ENV{ORBIQ_I686_SYSROOT})
  set(ORBIQ_I686_SYSROOT $ENV{ORBIQ_I686_SYSROOT})
endif()
# The libcurl prefix is listed too: under a root path, a plain path would be
# looked up inside the roots only.
set(CMAKE_FIND_ROOT_PATH ${ORBIQ_I686_SYSROOT} /usr/i686-linux-gnu ${ORBIQ_CURL_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# OpenSSL's configuration header lives in the architecture's folder.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${ORBIQ_I686_SYSROOT}/usr/include/i386-linux-gnu
  ${ORBIQ_I686_SYSROOT}/usr/include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${CMAKE_C_STANDARD_INCLUDE_DIRECTORIES})
# glibc's 32-bit readdir fails with EOVERFLOW on file systems with 64-bit
# directory offsets (ext4) unless the 64-bit file interface is asked for.
# time_t stays 32 bits wide, as in the Windows x86 build.
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(OPENSSL_USE_STATIC_LIBS ON)
set(ENV{PKG_CONFIG_LIBDIR}
  "${ORBIQ_I686_SYSROOT}/usr/lib/i386-linux-gnu/pkgconfig:${ORBIQ_I686_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${ORBIQ_I686_SYSROOT})
set(ENV{PKG_CONFIG_PATH} "")
find_program(ORBIQ_QEMU_I386 NAMES qemu-i386-static qemu-i386 NO_CMAKE_FIND_ROOT_PATH)
if(ORBIQ_QEMU_I386)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORBIQ_QEMU_I386})
endif()
# Passed on to try_compile projects, which read the toolchain file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORBIQ_I686_SYSROOT ORBIQ_CURL_PREFIX)
