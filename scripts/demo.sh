#!/usr/bin/env bash
# Installs what is missing, builds orbiq and shows what it answers the host.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

echo
echo "== nimbo asks the plugin for its metadata: orbiq SendMetadata"
./build/orbiq SendMetadata | python3 -m json.tool --indent 2 2>/dev/null || ./build/orbiq SendMetadata
echo
