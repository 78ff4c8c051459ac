#!/usr/bin/env bash
# Installs what is missing, builds orbiq, the local simulator and the host
# stand-in, and runs a short real session: log in, create a gateway, connect a
# network, list and show, clean up. Nothing leaves this machine: the
# simulator listens on 127.0.0.1, and the session's configuration lives in a
# temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only the three programs the session runs: the first run on a fresh machine
# installs packages and compiles for a few minutes.
scripts/setup.sh --demo

work=$(mktemp -d)
export NIMBO_CONFIG_HOME="$work/config"
build/tools/tgsim --port 0 --state "$work/tgsim.json" >"$work/tgsim.out" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -rf "$work"' EXIT

url=""
for _ in $(seq 100); do
  url=$(sed -n 's/^tgsim listening on \(http[^ ]*\).*/\1/p' "$work/tgsim.out")
  [[ -n "$url" ]] && break
  sleep 0.1
done
[[ -n "$url" ]] || { echo "demo: the simulator did not start:" >&2; cat "$work/tgsim.out" >&2; exit 1; }

nimbo() {
  printf '\n\033[1m$ nimbo %s\033[0m\n' "$*"
  build/nimbo "$@"
}
# The first top-level "id" of a JSON object printed by --output json.
id_of() { sed -n 's/^    "id": "\([^"]*\)".*/\1/p' | head -n 1; }
# Runs nimbo, shows what it printed on standard output, and keeps it in
# $shown. The output is printed from the variable rather than through a
# reopened /dev/stderr, which would truncate a log file that both streams
# are sent to.
shown=""
show_json() {
  shown=$(build/nimbo "$@")
  printf '%s\n' "$shown"
}

nimbo login --endpoint "$url"
printf '\n\033[1m$ nimbo tg gateway-create --name demo-hub ... --output json\033[0m\n'
show_json tg gateway-create --name demo-hub --location qx-central --global false \
  --resource_group_id 7f8a3c52-1d4e-4b6f-9a2c-5e8d0b1f3a47 --output json
gateway=$(id_of <<<"$shown")
echo
nimbo tg gateways
printf '\n\033[1m$ nimbo tg connection-create %s --name demo-vpc ... --output json\033[0m\n' "$gateway"
show_json tg connection-create "$gateway" --name demo-vpc --network_type vpc \
  --network_id "crn:quarrix:vpc:qx-central:demo:network/vpc-demo" --output json
connection=$(id_of <<<"$shown")
echo
nimbo tg connections "$gateway"
nimbo tg locations
nimbo tg location qx-central
nimbo tg connection-delete "$gateway" "$connection" -f
nimbo tg gateway-delete "$gateway" -f

cat <<MSG

That was orbiq against the local simulator. To go on by hand:
  build/tools/tgsim &                         # the simulator on http://127.0.0.1:8089
  export NIMBO_CONFIG_HOME=~/nimbo-try         # your own folder, your real configuration apart
  build/nimbo login
  build/nimbo tg help
MSG
