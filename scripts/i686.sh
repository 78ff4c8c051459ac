#!/usr/bin/env bash
# Builds orbiq for 32-bit x86 Linux and runs its unit tests and the
# end-to-end tests under qemu-i386-static: the 32-bit long, size_t, pointers
# and time_t that the Windows x86 executable shares, run on a machine that
# executes no 32-bit code itself.
#   scripts/i686.sh      install, libraries, build, tests
# The libraries (Debian's i386 packages in a sysroot, GoogleTest, libcurl)
# are kept in ORBIQ_I686_CACHE (default /var/cache/orbiq-i686-deps) under a
# key of their versions. The end-to-end drivers, tgsim and nimbo are those of
# the Linux build in build/ (scripts/setup.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

PACKAGES=(cmake ninja-build dpkg-dev googletest g++-i686-linux-gnu qemu-user-static)
source scripts/packages.sh
install_missing i686 "${PACKAGES[@]}"

step "libraries" scripts/i686-deps.sh "${ORBIQ_I686_CACHE:-/var/cache/orbiq-i686-deps}"

build() {  # the i686 preset, which finds the sysroot and libcurl just built
  cmake --preset i686 -DORBIQ_WERROR=ON >/dev/null
  cmake --build --preset i686
}
step "build" build

# Whatever the emulation, the data model must be the 32-bit one.
file build-i686/orbiq | grep -q 'ELF 32-bit.*Intel 80386.*statically linked' || {
  echo "i686: build-i686/orbiq is not a static 32-bit x86 program: $(file build-i686/orbiq)" >&2
  exit 1
}

echo "== unit tests (i686 build under qemu-i386-static)"
# The cases in two processes, one a core, as under Wine: each start under
# emulation costs.
step "unit tests" sharded qemu-i386-static build-i686/tests/orbiq_unit_tests --gtest_brief=1

echo "== end-to-end tests (Linux drivers, i686 orbiq under qemu-i386-static)"
export ORBIQ_EMULATOR=qemu-i386-static ORBIQ_EMULATED_EXE=$root/build-i686/orbiq
step "end-to-end tests" sharded env ORBIQ_BINARY="$root/tests/emulated-orbiq" \
  build/tests/orbiq_e2e_tests --gtest_brief=1

# The metadata answer is the same document on every platform.
if ! cmp <(qemu-i386-static build-i686/orbiq SendMetadata) <(build/orbiq SendMetadata); then
  echo "i686: orbiq SendMetadata differs from the x86-64 build's" >&2
  exit 1
fi
echo "i686: SendMetadata is byte for byte the x86-64 build's"
