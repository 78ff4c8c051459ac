#!/usr/bin/env bash
# Makes the folder of libraries that the i686 Linux build links: Debian's own
# i386 packages (RE2, utf8proc, OpenSSL, zlib, nlohmann-json) unpacked into a
# sysroot, cpp-httplib's single header from its source package, GoogleTest
# cross-built from the host's sources, and libcurl built for i686 by
# scripts/curl-deps.sh. Nothing is installed for i386 on the host itself (no
# added architecture): the packages come through an apt state of their own.
# Prints nothing on success.
#   scripts/i686-deps.sh CACHE_ROOT           build unless already built
#   scripts/i686-deps.sh CACHE_ROOT --sysroot print the sysroot's folder
#   scripts/i686-deps.sh CACHE_ROOT --curl    print libcurl's prefix
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/packages.sh"
cache_root=$1
toolchain=$here/cmake/toolchains/i686-linux.cmake

# Bump when the recipe below changes what ends up in the sysroot.
recipe=1
key="re2-$(source_version libre2-dev)_utf8proc-$(source_version libutf8proc-dev)"
key+="_openssl-$(source_version libssl-dev)_zlib-$(source_version zlib1g-dev)"
key+="_httplib-$(source_version libcpp-httplib-dev)_gtest-$(version_key googletest)_r$recipe"
sysroot=$cache_root/i686-sysroot-$key

export ORBIQ_I686_SYSROOT=$sysroot ORBIQ_CURL_TOOLCHAIN=$toolchain
case ${2:-} in
  --sysroot) echo "$sysroot"; exit 0 ;;
  --curl) "$here/scripts/curl-deps.sh" "$cache_root" --prefix; exit 0 ;;
esac

if [[ ! -f $sysroot/.complete ]]; then
  mkdir -p "$cache_root"
  work=$(mktemp -d "$cache_root/i686-work.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  # An apt state of i386 only, beside the machine's own.
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/debs"
  : >"$work/apt/status"
  cp /etc/apt/sources.list.d/*.sources "$work/apt/" 2>/dev/null || true
  [[ -f /etc/apt/sources.list ]] && cp /etc/apt/sources.list "$work/apt/sources.list"
  apt_i386=(-o APT::Architecture=i386 -o APT::Architectures=i386
    -o "Dir::Etc::SourceParts=$work/apt" -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::State::status=$work/apt/status"
    -o "Dir::Cache=$work/apt/cache" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=root")
  [[ -f $work/apt/sources.list ]] || : >"$work/apt/sources.list"
  apt-get "${apt_i386[@]}" -qq update
  (cd "$work/debs" && apt-get "${apt_i386[@]}" -qq download \
    libre2-dev libre2-9 libutf8proc-dev libutf8proc2 libssl-dev libssl3 \
    zlib1g-dev zlib1g nlohmann-json3-dev >/dev/null)
  rm -rf "$sysroot"
  mkdir -p "$sysroot"
  for deb in "$work"/debs/*.deb; do dpkg -x "$deb" "$sysroot"; done
  # Only the static archives may be found: the programs are linked -static.
  find "$sysroot" -name '*.so' -delete

  # cpp-httplib's source has the single header; the binary package splits it
  # into a shared library.
  fetch_sources "$work/src" cpp-httplib
  httplib=$(find "$work/src" -maxdepth 2 -name httplib.h | head -1)
  cp "$httplib" "$sysroot/usr/include/httplib.h"
  mkdir -p "$sysroot/usr/lib/i386-linux-gnu/pkgconfig"
  cat >"$sysroot/usr/lib/i386-linux-gnu/pkgconfig/cpp-httplib.pc" <<'PC'
prefix=/usr
includedir=${prefix}/include

Name: cpp-httplib
Description: A C++ HTTP/HTTPS server and client library (single header)
Version: 0
Cflags: -I${includedir} -DCPPHTTPLIB_OPENSSL_SUPPORT -DCPPHTTPLIB_ZLIB_SUPPORT
Libs: -lssl -lcrypto -lz -pthread
PC

  cmake -S /usr/src/googletest -B "$work/gtest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$sysroot/usr" \
    -DCMAKE_INSTALL_LIBDIR=lib/i386-linux-gnu -DCMAKE_C_COMPILER_LAUNCHER= \
    -DCMAKE_CXX_COMPILER_LAUNCHER= >/dev/null
  cmake --build "$work/gtest" >/dev/null
  cmake --install "$work/gtest" >/dev/null
  touch "$sysroot/.complete"
fi

"$here/scripts/curl-deps.sh" "$cache_root"
