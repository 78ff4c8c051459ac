#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, stage by stage:
#   release   the optimised build in build/ and its tests
#   sanitize  the AddressSanitizer and UndefinedBehaviorSanitizer build in
#             build-asan/ and its tests
#   fuzz      each fuzz target briefly (ORBIQ_FUZZ_SECONDS, default 15)
#   checks    the tree's habits: formatting, layering, and clang-tidy on what
#             changed since the merge base with main (scripts/check.sh)
#   demo      the demo session, its log checked
#   windows-x64  the Windows x64 cross build and its tests under wine64
#             (scripts/windows.sh x64)
#   windows-x86  the Windows x86 cross build and its tests under 32-bit Wine,
#             emulated by qemu-i386 (scripts/windows.sh x86)
#   i686      the 32-bit x86 Linux build and its tests under qemu-i386-static
#             (scripts/i686.sh)
#   packages  the artefacts a user installs, made into dist/ and checked
#             (scripts/release.sh: the .deb, the archives, SHA256SUMS)
#   scripts/test.sh              every stage, in this order
#   scripts/test.sh STAGE...     those stages only (the later ones build what
#                                they need of build/ first)
# Each stage prints its time, and the run ends with a table of them.
set -euo pipefail
cd "$(dirname "$0")/.."

all_stages=(release sanitize fuzz checks demo windows-x64 windows-x86 i686 packages)
stages=("$@")
((${#stages[@]})) || stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
  [[ " ${all_stages[*]} " == *" $stage "* ]] || {
    echo "test.sh: no stage $stage (stages: ${all_stages[*]})" >&2
    exit 2
  }
done

stage_release() {
  scripts/setup.sh
  ctest --preset release
  # Every start would pay for the dynamic loader and each library it maps:
  # the release orbiq is one static program (libcurl, OpenSSL and glibc
  # linked in), with no program interpreter and no shared library.
  local needed
  needed=$(readelf -d build/orbiq | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' ')
  if [[ -n $needed ]] || readelf -lW build/orbiq | grep -q 'program interpreter'; then
    echo "build/orbiq is not one static program: it asks for the loader ${needed:+and $needed}" >&2
    return 1
  fi
  scripts/start-order.sh --check build
}

stage_sanitize() {
  scripts/setup.sh --sanitize-only
  ctest --preset sanitize
}

# Each fuzz target briefly, so that a change that breaks a parser on hostile
# input is caught here; scripts/fuzz.sh runs them for as long as one likes.
stage_fuzz() {
  scripts/fuzz.sh "${ORBIQ_FUZZ_SECONDS:-15}"
}

stage_checks() {
  scripts/setup.sh --install
  scripts/check.sh --tidy --since auto
}

stage_demo() {
  local demo_log=build/demo.log step
  mkdir -p build
  bash scripts/demo.sh >"$demo_log" 2>&1 || { cat "$demo_log"; return 1; }
  if ! tr -d '\000' <"$demo_log" | cmp -s - "$demo_log"; then
    echo "the demo log holds NUL bytes" >&2
    return 1
  fi
  for step in '$ nimbo login' '"name": "demo-hub"' '$ nimbo tg gateways' '"name": "demo-vpc"' \
    '$ nimbo tg connections' '$ nimbo tg location qx-central' 'is deleted.' 'That was orbiq'; do
    if ! grep -qF -- "$step" "$demo_log"; then
      echo "the demo log lacks: $step" >&2
      cat "$demo_log" >&2
      return 1
    fi
  done
}

# The cross builds' end-to-end tests are driven by the Linux build's test
# programs, against its tgsim.
linux_drivers() {
  scripts/setup.sh --targets orbiq tgsim orbiq_e2e_tests
}

stage_windows-x64() {
  linux_drivers
  bash scripts/windows.sh x64
}

stage_windows-x86() {
  linux_drivers
  bash scripts/windows.sh x86
}

stage_i686() {
  linux_drivers
  bash scripts/i686.sh
}

# What users install is made from the builds the stages above tested; it
# builds only what is missing.
stage_packages() {
  bash scripts/release.sh
}

times=()
for stage in "${stages[@]}"; do
  echo "== stage $stage"
  start=$SECONDS
  "stage_$stage"
  times+=("$(printf '%-11s %5d s' "$stage" $((SECONDS - start)))")
  echo "== stage $stage took $((SECONDS - start)) s"
done
echo "== stage times"
printf '%s\n' "${times[@]}"
