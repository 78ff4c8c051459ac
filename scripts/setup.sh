#!/usr/bin/env bash
# Installs the Debian packages that orbiq needs, builds the libcurl it links
# (scripts/curl-deps.sh, once) and builds orbiq with the presets of
# CMakePresets.json (release in build/, sanitize in build-asan/), warnings
# failing the build as in CI.
#   scripts/setup.sh             install, then build ./build
#   scripts/setup.sh --sanitize  install, then build ./build and ./build-asan
#   scripts/setup.sh --sanitize-only
#                                install, then build ./build-asan
#   scripts/setup.sh --install   install only
#   scripts/setup.sh --targets orbiq tgsim nimbo
#                                install, then build only those targets of ./build
#   scripts/setup.sh --demo      install what orbiq, tgsim and nimbo need (no
#                                test tools), then build those three
# Safe to run again: installed packages are skipped and builds are incremental.
set -euo pipefail

# What orbiq, the simulator and the host stand-in need to build.
BUILD_PACKAGES=(
  g++ cmake ninja-build pkg-config dpkg-dev lld
  libcurl4-openssl-dev nlohmann-json3-dev libre2-dev zlib1g-dev libutf8proc-dev
  libcpp-httplib-dev libssl-dev
)
# The libraries linked into orbiq (their -dev packages; curl's source is
# fetched in the installed version; glibc too, as the release is one static
# program): always the newest the archive offers.
LINKED_PACKAGES=(libssl-dev libcurl4-openssl-dev zlib1g-dev libre2-dev libutf8proc-dev
  nlohmann-json3-dev libc6-dev)
# The tests, the checks, fuzzing and the benchmarks.
TEST_PACKAGES=(
  clang-format clang-tidy openssl
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine
  clang libclang-rt-dev valgrind
)

cd "$(dirname "$0")/.."

source scripts/packages.sh
if [[ "${1:-}" == "--demo" ]]; then
  install_missing setup "${BUILD_PACKAGES[@]}"
else
  install_missing setup "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
fi
upgrade_to_newest setup "${LINKED_PACKAGES[@]}"

[[ "${1:-}" == "--install" ]] && exit 0

# The libcurl that the builds link, built once from Debian's source and kept
# outside the clone (ORBIQ_DEPS_CACHE), under a name that holds its versions;
# the presets find it there.
scripts/curl-deps.sh "${ORBIQ_DEPS_CACHE:-/var/cache/orbiq-deps}"

configure() {  # configure PRESET [CMAKE_ARGUMENT...]
  cmake --preset "$@" -DORBIQ_WERROR=ON >/dev/null
}

case "${1:-}" in
  --targets)
    shift
    configure release
    cmake --build --preset release --target "$@"
    exit 0
    ;;
  --demo)
    # Without the test packages the tests cannot be configured: a build/
    # configured before keeps its choice.
    tests=()
    [[ -f build/CMakeCache.txt ]] || tests=(-DORBIQ_TESTS=OFF)
    configure release "${tests[@]}"
    cmake --build --preset release --target orbiq tgsim nimbo
    exit 0
    ;;
esac

build() {  # build PRESET, with its tests
  configure "$1" -DORBIQ_TESTS=ON
  cmake --build --preset "$1"
}

if [[ "${1:-}" == "--sanitize-only" ]]; then
  build sanitize
  exit 0
fi
build release
if [[ "${1:-}" == "--sanitize" ]]; then
  build sanitize
fi
