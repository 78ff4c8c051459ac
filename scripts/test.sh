#!/usr/bin/env bash
# Installs what is missing, builds orbiq normally and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --sanitize

echo "== tests (release build)"
ctest --test-dir build --output-on-failure -j 2
echo "== tests (sanitizer build)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j 2
