#!/usr/bin/env bash
# Installs what is missing, builds orbiq normally and with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test in both builds, runs each fuzz
# target briefly (ORBIQ_FUZZ_SECONDS, default 15), and checks the tree's
# habits (formatting, layering, and clang-tidy on what changed since the
# merge base with main: scripts/check.sh), then cross-builds the Windows
# executables and runs the x64 one's tests under wine64 (scripts/windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --sanitize

echo "== tests (release build)"
ctest --preset release
# Every start pays for each shared library the loader maps: orbiq maps libc
# only (the rest, libcurl and OpenSSL included, is linked in).
needed=$(readelf -d build/orbiq | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' |
  grep -v '^ld-linux' | tr '\n' ' ')
if [[ $needed != "libc.so.6 " ]]; then
  echo "build/orbiq loads shared libraries besides libc: $needed" >&2
  exit 1
fi
echo "== tests (sanitizer build)"
ctest --preset sanitize
# Each fuzz target briefly, so that a change that breaks a parser on hostile
# input is caught here; scripts/fuzz.sh runs them for as long as one likes.
fuzz_seconds=${ORBIQ_FUZZ_SECONDS:-15}
echo "== fuzzing (each target for $fuzz_seconds s)"
scripts/fuzz.sh "$fuzz_seconds"
echo "== checks"
scripts/check.sh --tidy --since auto

echo "== demo, its output sent to a file"
demo_log=build/demo.log
bash scripts/demo.sh >"$demo_log" 2>&1 || { cat "$demo_log"; exit 1; }
if ! tr -d '\000' <"$demo_log" | cmp -s - "$demo_log"; then
  echo "the demo log holds NUL bytes" >&2
  exit 1
fi
for step in '$ nimbo login' '"name": "demo-hub"' '$ nimbo tg gateways' '"name": "demo-vpc"' \
  '$ nimbo tg connections' '$ nimbo tg location qx-central' 'is deleted.' 'That was orbiq'; do
  if ! grep -qF -- "$step" "$demo_log"; then
    echo "the demo log lacks: $step" >&2
    cat "$demo_log" >&2
    exit 1
  fi
done

echo "== Windows (x86 and x64 cross-built, the x64 tests under wine64)"
bash scripts/windows.sh
