#!/usr/bin/env bash
# Lists COUNT gateways (default 10,000: 200 pages) from tgsim over HTTPS, as
# JSON and as tables, against one curl process fetching the same pages over
# one connection (goals: JSON 1.0x CPU or less, tables 1.5x CPU or less).
# Also prints orbiq's peak memory (goal for 10,000: 16 MiB or less). Run it
# with 100 and 10,000 to see that the cost grows linearly. With ORBIQ_REFERENCE
# naming another orbiq (main's, say), both outputs are first held to its
# outputs byte for byte.
#   [ORBIQ_REFERENCE=ORBIQ] bench/list.sh [BUILD] [COUNT] [RUNS]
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

orbiq=$(bench_install "$build/orbiq")
if [[ -n ${ORBIQ_REFERENCE:-} ]]; then
  for args in "gateways --output json" "gateways"; do
    # shellcheck disable=SC2086
    "$ORBIQ_REFERENCE" $args >"$bench_work/reference.out"
    # shellcheck disable=SC2086
    "$orbiq" $args >"$bench_work/orbiq.out"
    cmp -s "$bench_work/reference.out" "$bench_work/orbiq.out" ||
      { echo "orbiq $args differs from $ORBIQ_REFERENCE's" >&2; exit 1; }
  done
  echo "== the JSON and the tables are $ORBIQ_REFERENCE's, byte for byte"
fi
echo "== $count gateways ($pages pages), --output json"
bench_pairs "$runs" "${floor[@]}" -- "$orbiq" gateways --output json
echo "== $count gateways ($pages pages), tables"
bench_pairs "$runs" "${floor[@]}" -- "$orbiq" gateways
