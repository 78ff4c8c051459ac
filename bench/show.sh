#!/usr/bin/env bash
# `orbiq gateway ID`, one HTTPS request to tgsim, against curl making the same
# request (goal: 0.5x CPU or less).
#   bench/show.sh [BUILD] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=$(realpath "${1:-build}")
runs=${2:-200}

bench_start_sim "$build" 1
id=$(bench_first_gateway_id)
floor=(curl --silent --show-error --fail --insecure --http1.1 -H "Authorization: $bench_token"
  -o /dev/null "$bench_url/v1/transit_gateways/$id")
"${floor[@]}"
bench_pairs "$runs" "${floor[@]}" -- "$(bench_install "$build/orbiq")" gateway "$id"
