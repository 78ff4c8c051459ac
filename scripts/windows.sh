#!/usr/bin/env bash
# Cross-builds orbiq.exe for Windows x86 and x64 with Debian's mingw-w64 and
# runs each build's unit tests and the end-to-end tests under Wine: the x64
# build under wine64, the x86 build under Debian's 32-bit Wine run by
# qemu-i386 (scripts/wine32-deps.sh; these machines execute no 32-bit x86
# code themselves).
#   scripts/windows.sh x64      install, libraries, the x64 build, its tests
#   scripts/windows.sh x86      install, libraries, the x86 build, its tests
#   scripts/windows.sh          both, x64 first
#   scripts/windows.sh --build  install, libraries, orbiq.exe of both builds and
#                               what a release holds beside it (scripts/release.sh)
# Installs what is missing with apt; the cross-built libraries are cached in
# ORBIQ_WINDOWS_CACHE (default /var/cache/orbiq-windows-deps) under a key of
# their source versions, the 32-bit Wine in ORBIQ_WINE32_CACHE (default
# /var/cache/orbiq-wine32) under a key of its packages. The end-to-end tests
# use the Linux build in build/ (scripts/setup.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

PACKAGES=(
  cmake ninja-build zip perl python3 dpkg-dev unicode-data googletest nlohmann-json3-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 gcc
)
source scripts/packages.sh
install_missing windows "${PACKAGES[@]}"
# The libraries linked in, at their newest: zlib's mingw package, and the
# Linux packages whose sources the other libraries are cross-built from.
upgrade_to_newest windows libz-mingw-w64-dev libre2-dev libutf8proc-dev libcurl4-openssl-dev

cache=${ORBIQ_WINDOWS_CACHE:-/var/cache/orbiq-windows-deps}
step "libraries" scripts/windows-deps.sh "$cache" x64 x86

build() {  # build ARCH [CMAKE_OPTION...] [-- TARGET...]: the preset windows-ARCH
  local preset=windows-$1 options=()
  shift
  while (($#)) && [[ $1 != -- ]]; do
    options+=("$1")
    shift
  done
  (($#)) && shift
  # -O2 as in the Linux build (the presets): GCC 12 warns falsely about
  # std::string at -O3.
  cmake --preset "$preset" -DORBIQ_WERROR=ON "${options[@]}" >/dev/null
  if (($#)); then
    cmake --build --preset "$preset" --target "$@"
  else
    cmake --build --preset "$preset"
  fi
}

# Only system DLLs may be imported.
check_imports() {  # check_imports ARCH
  local exe=build-windows/$1/orbiq.exe imports dll
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
  echo "windows: $exe $(stat -c %s "$exe") bytes, imports $imports"
  for dll in $imports; do
    case $dll in
      kernel32.dll | msvcrt.dll | ws2_32.dll | advapi32.dll | crypt32.dll | secur32.dll | \
        bcrypt.dll | userenv.dll | winmm.dll | user32.dll | shell32.dll) ;;
      *) echo "windows: $exe imports $dll, which is no system DLL" >&2; exit 1 ;;
    esac
  done
}

if [[ ${1:-} == --build ]]; then
  step "x64 build" build x64 -- orbiq orbiq_release_files
  step "x86 build" build x86 -- orbiq orbiq_release_files
  check_imports x64
  check_imports x86
  exit 0
fi
archs=("$@")
((${#archs[@]})) || archs=(x64 x86)
for arch in "${archs[@]}"; do
  [[ $arch == x64 || $arch == x86 ]] || { echo "windows.sh: no architecture $arch (x64, x86)" >&2; exit 2; }
done

# The Linux simulator over TLS for the transport tests, a certificate of
# another authority and a port nothing listens on; shared by both builds.
sim=$(mktemp -d)
servers=()
cleanup() {
  local server
  kill "${sim_pid:-}" 2>/dev/null || true
  exec 9>&- 2>/dev/null || true
  for server in "${servers[@]}"; do "$server" -k 2>/dev/null || true; done
  rm -rf "$sim"
}
trap cleanup EXIT
build/tools/tgsim --port 0 --tls --cert-out "$sim/sim.pem" >"$sim/log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
  grep -q 'listening on' "$sim/log" && break
  sleep 0.1
done
ORBIQ_TEST_TLS_PORT=$(sed -n 's|.*listening on https://127.0.0.1:\([0-9]*\).*|\1|p' "$sim/log")
ORBIQ_TEST_TLS_CA=$sim/sim.pem
ORBIQ_TEST_OTHER_CA=$sim/other.pem
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
  -addext subjectAltName=DNS:localhost -keyout "$sim/other.key" -out "$sim/other.pem" 2>/dev/null
ORBIQ_TEST_CLOSED_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export ORBIQ_TEST_TLS_PORT ORBIQ_TEST_TLS_CA ORBIQ_TEST_OTHER_CA ORBIQ_TEST_CLOSED_PORT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# With the C locale Wine (wine64 and 32-bit Wine alike) reads each byte of
# an argument as 7-bit ASCII and drops its high bit before the program sees
# it: "nosuch-日本-é" arrives as "nosuch-f\x17%f\x1c,-C)", where the Linux
# build gets every byte. Windows hands a program its arguments as UTF-16, so
# Wine runs with a UTF-8 locale of its own; the tests that set LC_ALL or
# LANG for orbiq set theirs on top.
export LANG=C.UTF-8
unset LC_ALL

# start_wine WINE SERVER: a prefix of the build's own (WINEPREFIX), one
# server for every test process of the build (each start would otherwise
# start one of its own, seconds each), and Wine's own processes kept up.
start_wine() {
  local wine=$1 server=$2
  servers+=("$server")
  # The first start makes the prefix with a server of its own, which goes on
  # for a while; a second server would refuse to start beside it. Its output
  # goes to a file: the first process of a server session hands its streams
  # to the services it starts, which hold a pipe open.
  boot_prefix() {
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$wine" wineboot --init >"$WINEPREFIX.boot.log" 2>&1 || true
    "$server" -w 2>/dev/null || true
  }
  [[ -f $WINEPREFIX/system.reg ]] || step "wine prefix" boot_prefix
  "$server" -p30 || true  # already running for this prefix: it serves
  # A Windows process waiting on its input keeps Wine's device drivers and
  # services up for the whole run. Otherwise each test's program starts them
  # again, seconds each, and they hold the test's output pipes open until
  # they end.
  exec 9>&- 2>/dev/null || true
  rm -f "$sim/hold"
  mkfifo "$sim/hold"
  "$wine" cmd.exe <"$sim/hold" >/dev/null 2>&1 &
  exec 9>"$sim/hold"
  # The first tests wait until Wine answers: on a busy machine its services
  # take seconds to come up.
  wine_ready() {
    local _
    for _ in $(seq 120); do
      [[ $("$wine" cmd.exe /c echo ready 2>/dev/null | tr -d '\r') == ready ]] && return 0
      sleep 1
    done
    echo "windows: Wine did not answer within two minutes" >&2
    return 1
  }
  step "wine start" wine_ready
}

stop_wine() {  # stop_wine SERVER: ends the build's Wine processes and server
  exec 9>&- 2>/dev/null || true
  "$1" -k 2>/dev/null || true
}

# run_tests ARCH WINE LABEL: the unit tests, the end-to-end tests and the
# metadata answer of build-windows/ARCH under WINE (prefix and server
# started); LABEL names the emulation.
run_tests() {
  local arch=$1 wine=$2 label="$1 build under $3"
  # A start that fails inside Wine itself is retried once by the tests'
  # wrapper and noted here; an answer of orbiq.exe is never retried.
  export ORBIQ_EMULATOR_LOG=$root/build-windows/wine-starts-$arch.log
  : >"$ORBIQ_EMULATOR_LOG"

  echo "== unit tests (Windows $label)"
  step "$arch unit tests" ctest --preset "windows-$arch"

  echo "== end-to-end tests (Linux drivers, Windows $arch orbiq.exe)"
  local exe=$root/build-windows/$arch/orbiq.exe filter all listed
  filter=$(tr -d ' \n' <tests/windows/e2e-cases.txt)
  all=$(build/tests/orbiq_e2e_tests --gtest_list_tests | grep -c '^  ')
  listed=$(build/tests/orbiq_e2e_tests --gtest_list_tests --gtest_filter="$filter" | grep -c '^  ')
  echo "windows: $listed of the $all end-to-end cases run on Windows (tests/windows/e2e-cases.txt);" \
    "the others test the Linux tools (nimbo, tgsim), name services, file modes and FIFOs"
  export ORBIQ_EMULATOR=$wine ORBIQ_EMULATED_EXE=$exe
  # Wine's own error lines are on, for the log: the wrapper takes them out of
  # what the tests see.
  step "$arch end-to-end tests" sharded env ORBIQ_BINARY="$root/tests/emulated-orbiq" \
    WINEDEBUG=fixme-all build/tests/orbiq_e2e_tests --gtest_brief=1 --gtest_filter="$filter"
  if [[ -s $ORBIQ_EMULATOR_LOG ]]; then
    echo "windows: what Wine wrote, and starts that failed inside it and were retried:"
    cat "$ORBIQ_EMULATOR_LOG"
  fi

  # The metadata answer is the same document on every platform.
  if ! cmp <("$wine" "$exe" SendMetadata) <(build/orbiq SendMetadata); then
    echo "windows: $arch orbiq.exe SendMetadata differs from the Linux build's" >&2
    exit 1
  fi
  echo "windows: $arch orbiq.exe SendMetadata is byte for byte the Linux build's"
}

# peak_of_endless_listing WINE: the most memory that orbiq.exe took (with
# its emulator) in the end-to-end case of an endless listing of large pages,
# which the listing's caps stop.
peak_of_endless_listing() {
  local wine=$1 peaks=$sim/peaks
  cat >"$sim/measured-wine" <<EOF
#!/bin/sh
exec python3 -c 'import resource, subprocess, sys
status = subprocess.call(sys.argv[2:])
with open(sys.argv[1], "a") as out:
    print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024, file=out)
sys.exit(status)' "$peaks" "$wine" "\$@"
EOF
  chmod +x "$sim/measured-wine"
  : >"$peaks"
  ORBIQ_EMULATOR=$sim/measured-wine ORBIQ_BINARY=$root/tests/emulated-orbiq \
    build/tests/orbiq_e2e_tests --gtest_brief=1 \
    --gtest_filter=HostileService.AnEndlessListingOfLargePagesIsStopped >/dev/null
  echo "windows: an endless listing of 8 MiB pages, stopped by the listing's caps, took" \
    "at most $(sort -n "$peaks" | tail -1) MiB of orbiq.exe's 2048 (qemu's own included)"
}

test_x64() {
  # Debian's wine64 package has its loader in /usr/lib/wine only.
  local wine=/usr/lib/wine/wine64 server=/usr/lib/wine/wineserver64
  step "x64 build" build x64
  check_imports x64
  export WINEPREFIX=$root/build-windows/wineprefix
  start_wine "$wine" "$server"
  run_tests x64 "$wine" wine64
  stop_wine "$server"
}

# The x86 build runs under 32-bit Wine emulated by qemu-i386: about five
# times slower than native code, a start about half a second.
test_x86() {
  local runtime wine server
  runtime=$(scripts/wine32-deps.sh "${ORBIQ_WINE32_CACHE:-/var/cache/orbiq-wine32}")
  wine=$runtime/bin/wine server=$runtime/bin/wineserver
  step "x86 build" build x86 -DORBIQ_WINE32="$wine"
  check_imports x86
  export WINEPREFIX=$root/build-windows/wineprefix-x86
  start_wine "$wine" "$server"
  run_tests x86 "$wine" "32-bit Wine under qemu-i386"
  step "x86 peak memory" peak_of_endless_listing "$wine"
  stop_wine "$server"
}

for arch in "${archs[@]}"; do
  "test_$arch"
done
