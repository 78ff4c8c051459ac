#!/usr/bin/env bash
# Lists COUNT gateways (default 10,000: 200 pages) from tgsim over HTTPS, as
# JSON and as tables, against one curl process fetching the same pages over
# one connection (goals: JSON 2.0x CPU and 1.5x wall or less, tables 2.5x CPU
# or less). Also prints orbiq's peak memory (goal for the JSON listing of
# 10,000: 24 MiB or less). Run it with 100 and 10,000 to see that the cost
# grows linearly.
#   bench/list.sh [BUILD] [COUNT] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=$(realpath "${1:-build}")
count=${2:-10000}
runs=${3:-30}

bench_start_sim "$build" "$count"
bench_page_urls | sed 's/.*/url = "&"\noutput = "\/dev\/null"/' >"$bench_work/pages.curl"
pages=$(grep -c '^url' "$bench_work/pages.curl")
floor=(curl --silent --show-error --fail --insecure --http1.1 -H "Authorization: $bench_token"
  --config "$bench_work/pages.curl")
"${floor[@]}"

echo "== $count gateways ($pages pages), --output json"
orbiq=$(bench_install "$build/orbiq")
bench_pairs "$runs" "${floor[@]}" -- "$orbiq" gateways --output json
echo "== $count gateways ($pages pages), tables"
bench_pairs "$runs" "${floor[@]}" -- "$orbiq" gateways
