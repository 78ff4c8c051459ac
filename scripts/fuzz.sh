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

scripts/setup.sh --install

# The fuzz preset (CMakePresets.json): clang, -O1 and line tables only.
cmake --preset fuzz >/dev/null
# Every target of fuzz/targets.h unless some are named.
if ((${#targets[@]} == 0)); then
  mapfile -t targets <build-fuzz/fuzz/targets.txt
fi
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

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
