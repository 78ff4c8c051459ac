#!/usr/bin/env bash
# Cross-builds the libraries that Debian does not ship for mingw-w64 (RE2,
# utf8proc, libcurl with Schannel) from Debian's own source packages, static,
# for one or more Windows architectures, and prints nothing else on success.
#   scripts/windows-deps.sh CACHE_ROOT x86|x64...
# Each architecture is installed into CACHE_ROOT/<triple>-<key>, where the key
# names the source versions and this recipe's revision: a later run with the
# same key reuses it. Architectures are built concurrently.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/packages.sh"
cache_root=$1
shift

# Bump when the recipe below changes what ends up in the prefix.
recipe=1
# The sources are those of the Linux -dev packages installed (checked once
# fetched), so the key names their installed versions.
key="re2-$(version_key libre2-dev)_utf8proc-$(version_key libutf8proc-dev)_curl-$(version_key libcurl4-openssl-dev)_r$recipe"

triple_of() {
  case $1 in
    x86) echo i686-w64-mingw32 ;;
    x64) echo x86_64-w64-mingw32 ;;
    *) echo "unknown architecture $1" >&2; exit 2 ;;
  esac
}
prefix_of() { echo "$cache_root/$(triple_of "$1")-$key"; }

if [[ ${1:-} == --prefix ]]; then  # windows-deps.sh ROOT --prefix ARCH
  prefix_of "$2"
  exit 0
fi

missing=()
for arch in "$@"; do
  [[ -f $(prefix_of "$arch")/.complete ]] || missing+=("$arch")
done
((${#missing[@]})) || exit 0

make_cache_dir "$cache_root"
sources=$(mktemp -d "$cache_root/sources.XXXXXX")
trap 'rm -rf "$sources"' EXIT
fetch_sources "$sources" re2 utf8proc curl
check_fetched_sources "$sources" libre2-dev libutf8proc-dev libcurl4-openssl-dev

re2_src=$(find "$sources" -maxdepth 1 -type d -name 're2-*' | head -1)
utf8proc_src=$(find "$sources" -maxdepth 1 -type d -name 'utf8proc-*' | head -1)
curl_src=$(find "$sources" -maxdepth 1 -type d -name 'curl-*' | head -1)
# The +dfsg RE2 tarball lacks its generated Unicode tables; Debian's patch
# makes the generators read the unicode-data package instead of downloading.
(cd "$re2_src" &&
  perl re2/make_perl_groups.pl >re2/perl_groups.cc &&
  python3 re2/make_unicode_casefold.py >re2/unicode_casefold.cc &&
  python3 re2/make_unicode_groups.py >re2/unicode_groups.cc)

build_arch() {  # build_arch ARCH JOBS
  local arch=$1 jobs=$2 triple prefix toolchain work
  triple=$(triple_of "$arch")
  prefix=$(prefix_of "$arch")
  toolchain=$here/cmake/toolchains/mingw-$arch.cmake
  work=$sources/build-$arch
  rm -rf "$prefix"
  mkdir -p "$work" "$prefix"
  local common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DORBIQ_WIN_DEPS_PREFIX="$prefix"
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
  local t0=$SECONDS
  cmake -S "$utf8proc_src" -B "$work/utf8proc" "${common[@]}" -DUTF8PROC_ENABLE_TESTING=OFF >/dev/null
  cmake --build "$work/utf8proc" -j "$jobs" >/dev/null
  cmake --install "$work/utf8proc" >/dev/null
  local t1=$SECONDS
  cmake -S "$re2_src" -B "$work/re2" "${common[@]}" -DRE2_BUILD_TESTING=OFF >/dev/null
  cmake --build "$work/re2" -j "$jobs" >/dev/null
  cmake --install "$work/re2" >/dev/null
  local t2=$SECONDS
  # curl's CMake build configures in seconds where its configure script takes
  # minutes; HTTP and HTTPS only, Schannel, zlib from Debian's mingw package.
  cmake -S "$curl_src" -B "$work/curl" "${common[@]}" \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON \
    -DCURL_ZLIB=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF -DENABLE_MANUAL=OFF \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
    -DCURL_DISABLE_NTLM=OFF >/dev/null
  cmake --build "$work/curl" -j "$jobs" >/dev/null
  cmake --install "$work/curl" >/dev/null
  local t3=$SECONDS
  # nlohmann/json is header-only: Debian's headers serve mingw as they are.
  mkdir -p "$prefix/include"
  cp -r /usr/include/nlohmann "$prefix/include/"
  mkdir -p "$prefix/share/licenses"
  cp "$re2_src/LICENSE" "$prefix/share/licenses/RE2.txt"
  cp "$utf8proc_src/LICENSE.md" "$prefix/share/licenses/utf8proc.txt"
  cp "$curl_src/COPYING" "$prefix/share/licenses/curl.txt"
  cp /usr/share/doc/nlohmann-json3-dev/copyright "$prefix/share/licenses/nlohmann-json.txt"
  cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/share/licenses/zlib.txt"
  echo "windows-deps: $arch utf8proc $((t1 - t0)) s, RE2 $((t2 - t1)) s, curl $((t3 - t2)) s"
  touch "$prefix/.complete"
}

jobs=2
((${#missing[@]} > 1)) && jobs=1
pids=()
for arch in "${missing[@]}"; do
  build_arch "$arch" "$jobs" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
