#!/usr/bin/env bash
# Writes the licence notices of the libraries linked into orbiq, or the
# Built-Using field naming their sources. Each notice is the copyright file
# of the Debian source package in the version built.
#   scripts/notices.sh linux CURL_PREFIX OUTPUT        THIRD-PARTY-NOTICES of the Linux build
#   scripts/notices.sh windows-x64|windows-x86 OUTPUT  THIRD-PARTY-NOTICES of a Windows build
#   scripts/notices.sh --built-using                   the Built-Using value of the Linux build
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# NAME|PACKAGE: a library linked in, and the installed package whose source
# it was built from (its copyright file is that source's debian/copyright).
linux_libraries=(
  "curl|libcurl4-openssl-dev" "OpenSSL|libssl-dev" "RE2|libre2-dev" "utf8proc|libutf8proc-dev"
  "zlib|zlib1g-dev" "nlohmann-json|nlohmann-json3-dev"
  "GNU C++ runtime (libstdc++, libgcc)|libstdc++-12-dev"
  "GNU C library|libc6-dev"
)
# RE2, utf8proc and curl are cross-built from the sources of the installed
# Linux packages (scripts/windows-deps.sh checks the versions).
windows_libraries=(
  "curl|libcurl4-openssl-dev" "RE2|libre2-dev" "utf8proc|libutf8proc-dev"
  "zlib|libz-mingw-w64-dev" "nlohmann-json|nlohmann-json3-dev"
  "mingw-w64 runtime and winpthreads|mingw-w64-common"
  "GNU C++ runtime (libstdc++, libgcc)|gcc-mingw-w64-base"
)

source_name() { dpkg-query -W -f='${source:Package}' "$1"; }
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }

if [[ $1 == --built-using ]]; then
  sources=()
  for entry in "${linux_libraries[@]}"; do
    package=${entry#*|}
    # nlohmann-json is headers only: compiled in, as the rest.
    sources+=("$(source_name "$package") (= $(source_version "$package"))")
  done
  (IFS=$'\n'; echo "${sources[*]}") | LC_ALL=C sort -u | paste -sd, | sed 's/,/, /g'
  exit 0
fi

platform=$1
case $platform in
  linux) curl_prefix=$2 output=$3 libraries=("${linux_libraries[@]}") ;;
  windows-x64 | windows-x86) output=$2 libraries=("${windows_libraries[@]}") ;;
  *) echo "notices: unknown platform $platform" >&2; exit 2 ;;
esac

version=$(sed -n 's/.*kPluginVersion = "\([0-9.]*\)".*/\1/p' "$here/sdk/common/constants/constants.h")
rule=$(printf '=%.0s' {1..76})
{
  echo "Third-party notices of orbiq $version ($platform)"
  echo
  echo "orbiq is licensed under the Apache License 2.0 (LICENSE). It holds the"
  echo "libraries below, linked in statically. Each section names the Debian source"
  echo "package and version built and gives that source's copyright file."
  for entry in "${libraries[@]}"; do
    name=${entry%%|*} package=${entry#*|}
    copyright=/usr/share/doc/$package/copyright
    if [[ $name == curl && $platform == linux ]]; then
      copyright=$curl_prefix/share/licenses/curl.copyright
    fi
    [[ -f $copyright ]] || { echo "notices: no $copyright" >&2; exit 1; }
    echo
    echo "$rule"
    echo "$name: Debian source package $(source_name "$package") $(source_version "$package")"
    echo "$rule"
    echo
    cat "$copyright"
  done
} >"$output.tmp"
mv "$output.tmp" "$output"
