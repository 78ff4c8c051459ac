#!/usr/bin/env bash
# Builds the libcurl that the Linux build links: Debian's own curl source,
# static, with HTTP and HTTPS only over Debian's OpenSSL, so that a request
# loads no shared library at all (Debian's libcurl brings about thirty, whose
# loading costs more than the request itself). Prints nothing on success.
#   scripts/curl-deps.sh CACHE_ROOT           build unless already built
#   scripts/curl-deps.sh CACHE_ROOT --prefix  print where it is installed
# The prefix's name holds the installed versions of curl and OpenSSL (the
# source fetched must be the installed curl's) and this recipe's revision: a
# run with the same name reuses it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/packages.sh"
cache_root=$1

# ORBIQ_CURL_TOOLCHAIN names a CMake toolchain file to cross-build with
# (scripts/i686.sh); the prefix is then named after it.
toolchain=${ORBIQ_CURL_TOOLCHAIN:-}
target=linux
[[ -n $toolchain ]] && target=$(basename "$toolchain" .cmake)

# Bump when the recipe below changes what ends up in the prefix.
recipe=2
curl_key=$(version_key libcurl4-openssl-dev)
openssl_key=$(version_key libssl-dev)
prefix="$cache_root/$target-curl-${curl_key}_openssl-${openssl_key}_r$recipe"
if [[ ${2:-} == --prefix ]]; then
  echo "$prefix"
  exit 0
fi
[[ -f $prefix/.complete ]] && exit 0

make_cache_dir "$cache_root"
sources=$(mktemp -d "$cache_root/sources.XXXXXX")
trap 'rm -rf "$sources"' EXIT
fetch_sources "$sources" curl
check_fetched_sources "$sources" libcurl4-openssl-dev
curl_src=$(find "$sources" -maxdepth 1 -type d -name 'curl-*' | head -1)

rm -rf "$prefix"
# Debian's own choices where they matter to a client: the threaded resolver
# and the system's certificate bundle and directory.
cmake -S "$curl_src" -B "$sources/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF \
  -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DCMAKE_C_COMPILER_LAUNCHER= \
  -DCURL_USE_OPENSSL=ON -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DCURL_ZLIB=ON \
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
  -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF \
  -DENABLE_THREADED_RESOLVER=ON -DCURL_CA_BUNDLE=/etc/ssl/certs/ca-certificates.crt \
  -DCURL_CA_PATH=/etc/ssl/certs >/dev/null
cmake --build "$sources/build" -j 2 >/dev/null
cmake --install "$sources/build" >/dev/null
mkdir -p "$prefix/share/licenses"
cp "$curl_src/COPYING" "$prefix/share/licenses/curl.txt"
# Debian's copyright file of the source built, for the release's notices.
cp "$curl_src/debian/copyright" "$prefix/share/licenses/curl.copyright"
touch "$prefix/.complete"
