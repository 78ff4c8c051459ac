#!/usr/bin/env bash
# `orbiq SendMetadata` as a whole process against a C program that writes the
# same bytes (goal: 1.15x or less, wall and CPU).
#   bench/metadata.sh [ORBIQ] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
orbiq=$(bench_install "$(realpath "${1:-build/orbiq}")")
runs=${2:-400}

"$orbiq" SendMetadata >"$bench_work/out" 2>"$bench_work/err"
bench_floor_program floor 0 "$bench_work/out" "$bench_work/err"
bench_same "$bench_work/floor" "$orbiq" SendMetadata
bench_pairs "$runs" "$bench_work/floor" -- "$orbiq" SendMetadata
