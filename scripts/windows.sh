#!/usr/bin/env bash
# Cross-builds orbiq.exe for Windows x86 and x64 with Debian's mingw-w64 and
# tests the x64 build under wine64 (these machines cannot run 32-bit x86 code:
# the x86 build, tests included, is compiled and linked only).
#   scripts/windows.sh          install, libraries, both builds, tests
#   scripts/windows.sh --build  install, libraries, orbiq.exe of both builds and
#                               what a release holds beside it (scripts/release.sh)
# Installs what is missing with apt; the cross-built libraries are cached in
# ORBIQ_WINDOWS_CACHE (default /var/cache/orbiq-windows-deps) under a key of
# their source versions. The end-to-end tests use the Linux build in build/
# (scripts/setup.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

PACKAGES=(
  cmake ninja-build zip perl python3 dpkg-dev unicode-data googletest nlohmann-json3-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64
)
source scripts/packages.sh
install_missing windows "${PACKAGES[@]}"
# The libraries linked in, at their newest: zlib's mingw package, and the
# Linux packages whose sources the other libraries are cross-built from.
upgrade_to_newest windows libz-mingw-w64-dev libre2-dev libutf8proc-dev libcurl4-openssl-dev

cache=${ORBIQ_WINDOWS_CACHE:-/var/cache/orbiq-windows-deps}
step "libraries" scripts/windows-deps.sh "$cache" x64 x86

build() {  # build ARCH [TARGET...]: the preset windows-ARCH, its own targets unless named
  local preset=windows-$1
  shift
  # -O2 as in the Linux build (the presets): GCC 12 warns falsely about
  # std::string at -O3.
  cmake --preset "$preset" -DORBIQ_WERROR=ON >/dev/null
  if (($#)); then
    cmake --build --preset "$preset" --target "$@"
  else
    cmake --build --preset "$preset"
  fi
}
if [[ ${1:-} == --build ]]; then
  step "x64 build" build x64 orbiq orbiq_release_files
  step "x86 build" build x86 orbiq orbiq_release_files
else
  # The x64 executable and its unit tests; nothing of the x86 build can run
  # here: the executable only.
  step "x64 build" build x64
  step "x86 build" build x86
fi

# Only system DLLs may be imported.
for arch in x64 x86; do
  exe=build-windows/$arch/orbiq.exe
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
  echo "windows: $exe $(stat -c %s "$exe") bytes, imports $imports"
  for dll in $imports; do
    case $dll in
      kernel32.dll | msvcrt.dll | ws2_32.dll | advapi32.dll | crypt32.dll | secur32.dll | \
        bcrypt.dll | userenv.dll | winmm.dll | user32.dll | shell32.dll) ;;
      *) echo "windows: $exe imports $dll, which is no system DLL" >&2; exit 1 ;;
    esac
  done
done
[[ ${1:-} == --build ]] && exit 0

# wine64 in a prefix of the build's own, headless.
# (Debian's wine64 package has its loader in /usr/lib/wine only.)
export ORBIQ_WINE64=/usr/lib/wine/wine64
export WINEPREFIX=$root/build-windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# One wine server for every test process (each start would otherwise start
# one of its own, seconds each); it ends with this script. It starts before
# the prefix is made: wineboot leaves a server of its own running for a while,
# and a second one would refuse to start.
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver64 -p30 || true  # already running for this prefix: it serves
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  step "wine prefix" "$ORBIQ_WINE64" wineboot --init 2>/dev/null || true
fi

# The Linux simulator over TLS for the transport tests, a certificate of
# another authority and a port nothing listens on.
sim=$(mktemp -d)
build/tools/tgsim --port 0 --tls --cert-out "$sim/sim.pem" >"$sim/log" 2>&1 &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true; rm -rf "$sim"; /usr/lib/wine/wineserver64 -k 2>/dev/null || true' EXIT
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

# A Windows process waiting on its input keeps wine's own processes (device
# drivers and services) up for the whole run. Otherwise each test's program
# starts them again, seconds each, and they hold the test's output pipes open
# until they end.
mkfifo "$sim/hold"
"$ORBIQ_WINE64" cmd.exe <"$sim/hold" >/dev/null 2>&1 &
exec 9>"$sim/hold"
# The first tests wait until Wine answers: on a busy machine its services
# take seconds to come up.
wine_ready() {
  local _
  for _ in $(seq 60); do
    [[ $("$ORBIQ_WINE64" cmd.exe /c echo ready 2>/dev/null | tr -d '\r') == ready ]] && return 0
    sleep 1
  done
  echo "windows: Wine did not answer within a minute" >&2
  return 1
}
step "wine start" wine_ready
# A start that fails inside Wine itself is retried once by the tests'
# wrapper and noted here; an answer of orbiq.exe is never retried.
export ORBIQ_EMULATOR_LOG=$root/build-windows/wine-starts.log
: >"$ORBIQ_EMULATOR_LOG"

echo "== tests (Windows x64 build under wine64)"
step "x64 unit tests" ctest --preset windows-x64

echo "== end-to-end tests (Linux drivers, Windows x64 orbiq.exe under wine64)"
export ORBIQ_WINDOWS_EXE=$root/build-windows/x64/orbiq.exe
export ORBIQ_EMULATOR=$ORBIQ_WINE64 ORBIQ_EMULATED_EXE=$ORBIQ_WINDOWS_EXE
# Wine's own error lines are on, for the log: the wrapper takes them out of
# what the tests see.
step "end-to-end tests" env ORBIQ_BINARY="$root/tests/emulated-orbiq" WINEDEBUG=fixme-all \
  build/tests/orbiq_e2e_tests --gtest_brief=1 \
  --gtest_filter="$(tr -d ' \n' <tests/windows/e2e-cases.txt)"
if [[ -s $ORBIQ_EMULATOR_LOG ]]; then
  echo "windows: what Wine wrote, and starts that failed inside it and were retried:"
  cat "$ORBIQ_EMULATOR_LOG"
fi

# The metadata answer is the same document on every platform.
if ! cmp <("$ORBIQ_WINE64" "$ORBIQ_WINDOWS_EXE" SendMetadata) <(build/orbiq SendMetadata); then
  echo "windows: orbiq.exe SendMetadata differs from the Linux build's" >&2
  exit 1
fi
echo "windows: orbiq.exe SendMetadata is byte for byte the Linux build's"
