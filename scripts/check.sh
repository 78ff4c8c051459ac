#!/usr/bin/env bash
# Holds the tree's habits:
#   - every C++ file is formatted as .clang-format says;
#   - no layer includes a header of a higher one (sdk < models < client <
#     plugin), nor of the tools or tests;
#   - with --tidy, the checks of .clang-tidy pass on the layers' sources and
#     main.cpp (BUILD_DIR has compile_commands.json; default build).
#   scripts/check.sh [--tidy [BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=false
if [[ "${1:-}" == "--tidy" ]]; then
  tidy=true
  shift
fi
build=${1:-build}
failed=0

echo "== formatting"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "check: run clang-format -i on the files above"
  failed=1
fi

echo "== layering"
mapfile -t layer_files < <(git ls-files '*.cpp' '*.h' | grep -E '^(sdk|models|client|plugin)/')
if ! awk '
  function rank(top) {
    return top == "sdk" ? 0 : top == "models" ? 1 : top == "client" ? 2 : top == "plugin" ? 3 : 99
  }
  FNR == 1 { split(FILENAME, path, "/"); own = rank(path[1]) }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    match($0, /"[^"]+"/)
    included = substr($0, RSTART + 1, RLENGTH - 2)
    split(included, path, "/")
    if (rank(path[1]) > own) {
      print "check: " FILENAME " includes " included ", which is not below its layer"
      bad = 1
    }
  }
  END { exit bad }' "${layer_files[@]}"; then
  failed=1
fi

if ! $tidy; then
  exit $failed
fi

echo "== clang-tidy"
if [[ ! -f $build/compile_commands.json ]]; then
  echo "check: no $build/compile_commands.json; build first"
  failed=1
else
  root=$(pwd)
  # The build is made with g++: its warning flags clang does not know are not faults.
  if ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" \
      -extra-arg=-Wno-unknown-warning-option \
      "^$root/(sdk|models|client|plugin)/.*\.cpp$|^$root/main\.cpp$" > "$build/clang-tidy.log" 2>&1; then
    grep -E 'error:|warning:' "$build/clang-tidy.log" | sort -u | head -50
    echo "check: clang-tidy found the faults above (full output: $build/clang-tidy.log)"
    failed=1
  fi
fi

exit $failed
