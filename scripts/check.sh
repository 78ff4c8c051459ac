#!/usr/bin/env bash
# Holds the tree's habits:
#   - every C++ file is formatted as .clang-format says;
#   - no layer includes a header of a higher one (sdk < models < client <
#     plugin), nor of the tools or tests;
#   - with --tidy, the checks of .clang-tidy pass on the layers' sources and
#     main.cpp (BUILD_DIR has compile_commands.json; default build).
#     With --since REV only on the sources changed since REV, and on those
#     that include a changed header; --since auto is the merge base with main,
#     or the newest commit alone on main itself.
#   scripts/check.sh [--tidy [--since REV|auto] [BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=false
since=""
if [[ "${1:-}" == "--tidy" ]]; then
  tidy=true
  shift
  if [[ "${1:-}" == "--since" ]]; then
    since=${2:?--since takes a revision or auto}
    shift 2
  fi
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
  # The floors of the sdk, lowest first.
  function floor(name) {
    return name == "common" ? 0 : name == "resources" ? 1 : name == "i18n" ? 2 : \
      name == "halvex" ? 3 : name == "plugin_runtime" ? 4 : 99
  }
  FNR == 1 {
    split(FILENAME, path, "/")
    own = rank(path[1])
    own_floor = own == 0 ? floor(path[2]) : -1
    own_unit = path[2] "/" path[3]
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    match($0, /"[^"]+"/)
    included = substr($0, RSTART + 1, RLENGTH - 2)
    split(included, path, "/")
    if (rank(path[1]) > own) {
      print "check: " FILENAME " includes " included ", which is not below its layer"
      bad = 1
    } else if (own_floor >= 0 && path[1] == "sdk" && floor(path[2]) > own_floor &&
               !(own_unit == "common/rest" && path[2] "/" path[3] == "halvex/http")) {
      print "check: " FILENAME " includes " included ", which is above its floor of the sdk"
      bad = 1
    }
  }
  END { exit bad }' "${layer_files[@]}"; then
  failed=1
fi

echo "== platform code in the seams"
# The seams lie at the bottom, in the sdk: the two sides of a platform unit,
# and the side of curl_library that opens the system's libcurl (Linux only).
seam='^sdk/.*_(posix|win|loaded)\.cpp$'
mapfile -t portable_files < <(printf '%s\n' "${layer_files[@]}" main.cpp | grep -vE "$seam")
platform_macro='^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|WIN32|__CYGWIN__|__MINGW32__|__MINGW64__|_MSC_VER|__linux__|__linux|linux|__unix__|__unix|__APPLE__|__MACH__|__FreeBSD__|__NetBSD__|__OpenBSD__|__ANDROID__|__GLIBC__|_POSIX_VERSION|__i386__|__x86_64__|_M_IX86|_M_X64)\b'
system_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd|fcntl|io|dlfcn|termios|pwd|poll|dirent|netdb|spawn|pthread|langinfo|direct|conio|process|windows|winsock2|ws2tcpip|shellapi|shlobj|wincrypt|winerror|sys/[a-z_]+|arpa/[a-z_]+|netinet/[a-z_]+)\.h>'
descriptor_call='(^|[^[:alnum:]_:])::_?(read|write|close|open|isatty|fstat|lseek|dup2?|fsync)[[:space:]]*\(|\b_?(isatty|fstat|lseek|fsync)[[:space:]]*\(|\bssize_t\b|\bSTD(IN|OUT|ERR)_FILENO\b'
misplaced=$(
  printf '%s\n' "${layer_files[@]}" | grep -E '_(posix|win|loaded)\.cpp$' | grep -vE "$seam" |
    sed 's/$/: a platform side above the sdk/'
  grep -nE "$platform_macro|$system_header" "${portable_files[@]}"
  grep -nE "$descriptor_call" "${portable_files[@]}" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//'
) || true
if [[ -n $misplaced ]]; then
  echo "$misplaced"
  echo "check: the lines above are platform code outside the seams (sdk/**/*_posix.cpp,"
  echo "check: *_win.cpp): move them behind sdk/common/system_services or a platform unit"
  failed=1
fi

if ! $tidy; then
  exit $failed
fi

echo "== clang-tidy"
root=$(pwd)
layer_sources='^(sdk|models|client|plugin)/.*\.cpp$|^main\.cpp$'

# The headers that include one of the given headers, directly or not, and
# the given ones.
including_headers() {
  local -A seen=()
  local queue=("$@") header includer
  while ((${#queue[@]})); do
    header=${queue[0]}
    queue=("${queue[@]:1}")
    [[ -n ${seen[$header]:-} ]] && continue
    seen[$header]=1
    echo "$header"
    for includer in $(git grep -l -F "#include \"$header\"" -- '*.h' || true); do
      queue+=("$includer")
    done
  done
}

# The sources to check when only a change is: those it touches, and those
# that include a header it touches, directly or through other headers.
changed_sources() {
  local base=$1
  if [[ $base == auto ]]; then
    base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
    if [[ $base == "$(git rev-parse HEAD)" ]]; then
      base=$(git rev-parse --verify --quiet HEAD~1 || git hash-object -t tree /dev/null)
    fi
  fi
  local changed
  changed=$(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h')
  {
    grep -E "$layer_sources" <<<"$changed" || true
    mapfile -t headers < <(grep -E '\.h$' <<<"$changed" || true)
    for header in $(including_headers "${headers[@]}"); do
      git grep -l -F "#include \"$header\"" -- '*.cpp' | grep -E "$layer_sources" || true
    done
  } | sort -u
}

if [[ ! -f $build/compile_commands.json ]]; then
  echo "check: no $build/compile_commands.json; build first"
  failed=1
else
  if [[ -n $since ]]; then
    mapfile -t sources < <(changed_sources "$since" | grep -v '_win\.cpp$' || true)
    echo "${#sources[@]} changed sources"
    filter="^$root/($(IFS='|'; echo "${sources[*]//./\\.}"))\$"
  else
    filter="^$root/(sdk|models|client|plugin)/.*\.cpp$|^$root/main\.cpp$"
  fi
  # The build is made with g++: its warning flags clang does not know are not faults.
  if [[ -z $since || ${#sources[@]} -gt 0 ]] &&
    ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" \
      -extra-arg=-Wno-unknown-warning-option "$filter" > "$build/clang-tidy.log" 2>&1; then
    grep -E 'error:|warning:' "$build/clang-tidy.log" | sort -u | head -50
    echo "check: clang-tidy found the faults above (full output: $build/clang-tidy.log)"
    failed=1
  fi
fi

exit $failed
