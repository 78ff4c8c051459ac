#!/usr/bin/env bash
# Rewrites cmake/start-order.txt: the functions that starts of orbiq run,
# start by start (each start's new ones by name). The release links them side
# by side at the front of its code, so that a start faults in about ten 64 kB
# windows of code instead of one in every few hundred kB of the whole (on a
# machine where a page fault is dear, most of what a start cost beyond a C
# program that writes the same bytes). Run it on a release build after
# changing what a start runs; a name that is gone is skipped by the linker,
# and a function missing from the list only costs its page.
# With --check, the list is left as it is and the script warns when more
# than one in fifty of the functions that the starts run now are missing
# from it (a few differ from machine to machine: glibc and OpenSSL take other
# paths on another processor). It never fails: the functions come as much
# from glibc, OpenSSL and curl as from our code, and a security update of
# those, which set-up installs, must not fail a run of ours; a stale list
# costs a start some page faults, never a wrong result.
#   scripts/start-order.sh [--check] [BUILD]   (default build; needs valgrind)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
check=false
if [[ "${1:-}" == "--check" ]]; then
  check=true
  shift
fi
build=$(realpath "${1:-build}")

bench_start_sim "$build" 60
id=$(bench_first_gateway_id)

# The starts whose speed counts most come first: the metadata answer, help and
# a usage error (no request), then one request and a listing of two pages.
starts=("SendMetadata" "help" "gateway" "gateway $id" "gateways" "gateways --output json")
outputs=()
for index in "${!starts[@]}"; do
  output="$bench_work/start.$index"
  # valgrind's own freeing of glibc's and the C++ runtime's memory at exit
  # is not part of a start.
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --dump-instr=yes --compress-pos=no --run-libc-freeres=no \
    --run-cxx-freeres=no --callgrind-out-file="$output" \
    "$build/orbiq" ${starts[$index]} >/dev/null 2>&1 || true
  if [[ ! -s $output ]]; then
    echo "start-order: callgrind wrote nothing for: ${starts[$index]}" >&2
    $check && { echo "start-order: WARNING: the list was not checked" >&2; exit 0; }
    exit 1
  fi
  outputs+=("$output")
done
if ! $check; then
  python3 scripts/start_order.py "$build/orbiq" "${outputs[@]}" >cmake/start-order.txt
  echo "start-order: $(wc -l <cmake/start-order.txt) functions in cmake/start-order.txt"
  exit 0
fi
python3 scripts/start_order.py "$build/orbiq" "${outputs[@]}" >"$bench_work/run.txt"
grep -vxF -f cmake/start-order.txt "$bench_work/run.txt" >"$bench_work/missing.txt" || true
missing=$(wc -l <"$bench_work/missing.txt")
total=$(wc -l <"$bench_work/run.txt")
echo "start-order: $missing of the $total functions that the starts ran are missing from cmake/start-order.txt"
sed -n '1,20s/^/  /p' "$bench_work/missing.txt"
if ((missing * 50 > total)); then
  echo "start-order: WARNING: more than one in fifty are missing; to write the list again," \
    "run on a release build and commit cmake/start-order.txt:" >&2
  echo "  bash scripts/start-order.sh build" >&2
fi
