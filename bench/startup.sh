#!/usr/bin/env bash
# `orbiq help` and a usage error (`orbiq gateway`, status 2) as whole
# processes, each against a C program that writes the same bytes to the same
# streams and ends with the same status (goal: 1.3x or less).
# The commands run logged in (to tgsim, started for the login only).
#   bench/startup.sh [BUILD] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=$(realpath "${1:-build}")
orbiq=$(bench_install "$build/orbiq")
runs=${2:-400}

bench_start_sim "$build" 1

for args in "help" "gateway"; do
  status=0
  # shellcheck disable=SC2086
  "$orbiq" $args >"$bench_work/out" 2>"$bench_work/err" || status=$?
  bench_floor_program floor "$status" "$bench_work/out" "$bench_work/err"
  # shellcheck disable=SC2086
  bench_same "$bench_work/floor" "$orbiq" $args
  echo "== orbiq $args (status $status)"
  # shellcheck disable=SC2086
  bench_pairs "$runs" "$bench_work/floor" -- "$orbiq" $args
done
