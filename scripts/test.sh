#!/usr/bin/env bash
# Installs what is missing, builds orbiq normally and with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test in both builds, and checks the
# tree's habits (formatting and layering: scripts/check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --sanitize

echo "== tests (release build)"
ctest --preset release
echo "== tests (sanitizer build)"
ctest --preset sanitize
echo "== checks"
scripts/check.sh
