#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each for SECONDS seconds
# (default 30), two at a time, from its seed corpus (fuzz/corpus/TARGET) and
# the inputs that once found a fault (fuzz/regressions/TARGET).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# A target that crashes, leaks, times out or trips a sanitizer ends the run
# with status 1; its input is kept in build-fuzz/findings/TARGET/. Keep it as
# fuzz/regressions/TARGET/<name> once the fault is fixed: the unit tests
# replay those. New corpus entries go to build-fuzz/corpus/, not to the tree.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(host_config token records templates urls arguments terminal identity rest_errors)
fi

scripts/setup.sh --install

# Fuzzing wants speed and line numbers, not full debug information.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
  -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
  -DORBIQ_FUZZ=ON -DORBIQ_TESTS=OFF >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}"

run() {  # run TARGET: fuzz it, then print one line of figures or of the fault
  local target=$1
  local work=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
  local log=build-fuzz/$target.log
  mkdir -p "$work" "$findings"
  local inputs=("$work" "fuzz/corpus/$target")
  if [[ -d fuzz/regressions/$target ]]; then inputs+=("fuzz/regressions/$target"); fi
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" \
    >"$log" 2>&1; then
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz_$target: ${runs:-?} runs in ${seconds} s, ${rate:-?} per second," \
      "$(find "$work" -type f | wc -l) inputs in its working corpus"
  else
    echo "fuzz_$target: FOUND A FAULT, input kept in $findings/ (log: $log)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -5 || true
    return 1
  fi
}

# Two at a time: the machines that run this have two cores.
status=0
running=0
for target in "${targets[@]}"; do
  if ((running == 2)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  run "$target" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
