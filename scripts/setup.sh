#!/usr/bin/env bash
# Installs the Debian packages that orbiq needs and builds it.
#   scripts/setup.sh             install, then build ./build
#   scripts/setup.sh --sanitize  install, then build ./build and ./build-asan
#   scripts/setup.sh --install   install only
#   scripts/setup.sh --targets orbiq tgsim nimbo
#                                install, then build only those targets of ./build
# Safe to run again: installed packages are skipped and builds are incremental.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config clang-format clang-tidy
  libcurl4-openssl-dev nlohmann-json3-dev libre2-dev zlib1g-dev libutf8proc-dev
  libcpp-httplib-dev libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine
  clang libclang-rt-dev
)

cd "$(dirname "$0")/.."

source scripts/packages.sh
install_missing setup "${PACKAGES[@]}"

[[ "${1:-}" == "--install" ]] && exit 0

build() {  # build PRESET (CMakePresets.json: release in build/, sanitize in build-asan/)
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

if [[ "${1:-}" == "--targets" ]]; then
  shift
  cmake --preset release >/dev/null
  cmake --build --preset release --target "$@"
  exit 0
fi

build release
if [[ "${1:-}" == "--sanitize" ]]; then
  build sanitize
fi
