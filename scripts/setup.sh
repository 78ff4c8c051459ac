#!/usr/bin/env bash
# Installs the Debian packages that orbiq needs, builds the libcurl it links
# (scripts/curl-deps.sh, once) and builds orbiq.
#   scripts/setup.sh             install, then build ./build
#   scripts/setup.sh --sanitize  install, then build ./build and ./build-asan
#   scripts/setup.sh --sanitize-only
#                                install, then build ./build-asan
#   scripts/setup.sh --install   install only
#   scripts/setup.sh --targets orbiq tgsim nimbo
#                                install, then build only those targets of ./build
# Safe to run again: installed packages are skipped and builds are incremental.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config clang-format clang-tidy
  libcurl4-openssl-dev nlohmann-json3-dev libre2-dev zlib1g-dev libutf8proc-dev
  libcpp-httplib-dev libssl-dev openssl dpkg-dev
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine
  clang libclang-rt-dev
)

cd "$(dirname "$0")/.."

source scripts/packages.sh
install_missing setup "${PACKAGES[@]}"

[[ "${1:-}" == "--install" ]] && exit 0

# The libcurl that the builds link, built once from Debian's source and kept
# outside the clone (ORBIQ_DEPS_CACHE), under a name that holds its versions.
deps_cache=${ORBIQ_DEPS_CACHE:-/var/cache/orbiq-deps}
scripts/curl-deps.sh "$deps_cache"
curl_prefix=$(scripts/curl-deps.sh "$deps_cache" --prefix)

build() {  # build PRESET (CMakePresets.json: release in build/, sanitize in build-asan/)
  cmake --preset "$1" -DORBIQ_CURL_PREFIX="$curl_prefix" >/dev/null
  cmake --build --preset "$1"
}

if [[ "${1:-}" == "--targets" ]]; then
  shift
  cmake --preset release -DORBIQ_CURL_PREFIX="$curl_prefix" >/dev/null
  cmake --build --preset release --target "$@"
  exit 0
fi

if [[ "${1:-}" == "--sanitize-only" ]]; then
  build sanitize
  exit 0
fi
build release
if [[ "${1:-}" == "--sanitize" ]]; then
  build sanitize
fi
