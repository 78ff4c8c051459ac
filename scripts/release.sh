#!/usr/bin/env bash
# Makes the release artefacts into dist/ and checks them as a user gets them:
#   orbiq_VERSION_amd64.deb            Debian package (CPack, from the install rules)
#   orbiq-VERSION-linux-x86_64.tar.gz  orbiq, README, LICENSE, THIRD-PARTY-NOTICES
#   orbiq-VERSION-windows-x86.zip      orbiq.exe and the same texts, for Windows
#   orbiq-VERSION-windows-x64.zip
#   SHA256SUMS
#   scripts/release.sh          build what is not current, package, check
#   scripts/release.sh --check  check what dist/ holds against the builds
# The builds in build/ and build-windows/{x86,x64} are reused: only what is
# missing or out of date is built (scripts/setup.sh, scripts/windows.sh).
# Time stamps come from the commit (SOURCE_DATE_EPOCH), so the same commit
# gives the same bytes (scripts/reproduce.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/packages.sh

version=$(sed -n 's/.*kPluginVersion = "\([0-9.]*\)".*/\1/p' sdk/common/constants/constants.h)
[[ -n $version ]] || { echo "release: no version in sdk/common/constants/constants.h" >&2; exit 1; }
deb=orbiq_${version}_amd64.deb
tarball=orbiq-$version-linux-x86_64.tar.gz
zip_of() { echo "orbiq-$version-windows-$1.zip"; }
artefacts=("$deb" "$tarball" "$(zip_of x86)" "$(zip_of x64)")

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export TZ=UTC LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "release: $*" >&2
  exit 1
}

build() {
  scripts/setup.sh --targets orbiq orbiq_release_files
  scripts/windows.sh --build
}

# The Debian package: CPack makes it from the install rules (stripped
# executable; Depends from dpkg-shlibdeps, none for the static program); the
# Built-Using field, which CPack does not know, is added to its control file.
make_deb() {
  cpack --config build/CPackConfig.cmake -B "$work/cpack" >/dev/null
  dpkg-deb -R "$work/cpack/$deb" "$work/deb"
  local built_using
  built_using=$(scripts/notices.sh --built-using)
  sed -i "/^Architecture:/a Built-Using: $built_using" "$work/deb/DEBIAN/control"
  grep -q '^Built-Using:' "$work/deb/DEBIAN/control" || fail "the control file has no Architecture"
  find "$work/deb" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$work/deb" "dist/$deb" >/dev/null
}

# archive_stage DIR: the members' time stamps and modes, fixed.
archive_stage() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -exec chmod 0644 {} +
  find "$1" -type f -name 'orbiq*' ! -name '*.txt' -exec chmod 0755 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# The Linux archive holds the executable of the Debian package.
make_tarball() {
  local name=orbiq-$version-linux-x86_64 stage=$work/tar
  mkdir -p "$stage/$name"
  cp "$work/deb/usr/bin/orbiq" "$stage/$name/orbiq"
  cp packaging/README.linux "$stage/$name/README"
  cp LICENSE "$stage/$name/LICENSE"
  cp build/release/THIRD-PARTY-NOTICES "$stage/$name/THIRD-PARTY-NOTICES"
  archive_stage "$stage"
  tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -C "$stage" -cf - "$name" |
    gzip -9n >"dist/$tarball"
}

# A Windows archive: the texts with Windows line ends, for Notepad.
make_zip() {
  local arch=$1 name=orbiq-$version-windows-$1 stage=$work/zip-$1
  mkdir -p "$stage/$name"
  cp "build-windows/$arch/orbiq.exe" "$stage/$name/orbiq.exe"
  sed 's/$/\r/' packaging/README.windows >"$stage/$name/README.txt"
  sed 's/$/\r/' LICENSE >"$stage/$name/LICENSE.txt"
  sed 's/$/\r/' "build-windows/$arch/release/THIRD-PARTY-NOTICES" \
    >"$stage/$name/THIRD-PARTY-NOTICES.txt"
  archive_stage "$stage"
  (cd "$stage" && find "$name" | sort | zip -X -D -q -9 "$root/dist/$(zip_of "$arch")" -@)
}

package() {
  rm -rf dist
  mkdir -p dist
  make_deb
  make_tarball
  make_zip x86
  make_zip x64
  (cd dist && sha256sum "${artefacts[@]}" >SHA256SUMS)
}

# --- checks ---

# The metadata answer of an executable, with a configuration folder of its
# own (the first run creates one).
metadata() {
  local config
  config=$(mktemp -d "$work/config.XXXXXX")
  NIMBO_CONFIG_HOME=$config "$1" SendMetadata
}

same_metadata() {  # same_metadata EXECUTABLE: answers as the build's orbiq
  cmp -s <(metadata "$1") <(metadata build/orbiq) ||
    fail "$1 does not answer SendMetadata as build/orbiq"
}

members_are() {  # members_are ARCHIVE EXPECTED LISTED
  [[ $3 == "$2" ]] || fail "$1 holds $(tr '\n' ' ' <<<"$3"), not $(tr '\n' ' ' <<<"$2")"
}

notices_name_every_library() {  # notices_name_every_library FILE LIBRARY...
  local file=$1 library
  shift
  for library in "$@"; do
    grep -q "^$library: Debian source package " "$file" || fail "$file lacks the notice of $library"
  done
}

check_deb() {
  # An error fails the release; a warning is shown and does not, since a
  # newer lintian from the archive may warn of what the one before let pass.
  lintian --fail-on error "dist/$deb" >"$work/lintian.txt" ||
    { cat "$work/lintian.txt" >&2; fail "lintian finds fault with $deb"; }
  if [[ -s $work/lintian.txt ]]; then
    echo "release: WARNING: lintian warns about $deb:" >&2
    cat "$work/lintian.txt" >&2
  fi
  local control
  control=$(dpkg-deb -f "dist/$deb")
  # One static program: it needs no library of the system, not even libc.
  ! grep -q '^Depends:' <<<"$control" || fail "$deb depends on a library: $control"
  local built_using
  built_using=$(scripts/notices.sh --built-using)
  grep -qxF "Built-Using: $built_using" <<<"$control" ||
    fail "$deb's Built-Using is not the versions built: $built_using"
  dpkg-deb -x "dist/$deb" "$work/root"
  ! readelf -l "$work/root/usr/bin/orbiq" | grep -q 'program interpreter' ||
    fail "$deb's orbiq is not one static program"
  same_metadata "$work/root/usr/bin/orbiq"
  for file in usr/share/doc/orbiq/{copyright,changelog.gz,README,THIRD-PARTY-NOTICES.gz} \
    usr/share/man/man1/orbiq.1.gz; do
    [[ -s $work/root/$file ]] || fail "$deb lacks /$file"
  done
  echo "release: $deb: no lintian error, orbiq answers SendMetadata as the build's"
}

check_tarball() {
  local name=orbiq-$version-linux-x86_64
  members_are "$tarball" "$(printf '%s\n' "$name/" "$name/LICENSE" "$name/README" \
    "$name/THIRD-PARTY-NOTICES" "$name/orbiq")" "$(tar -tzf "dist/$tarball")"
  mkdir -p "$work/tar-check"
  tar -xzf "dist/$tarball" -C "$work/tar-check"
  same_metadata "$work/tar-check/$name/orbiq"
  notices_name_every_library "$work/tar-check/$name/THIRD-PARTY-NOTICES" curl OpenSSL RE2 \
    utf8proc zlib nlohmann-json
  echo "release: $tarball: its files, orbiq answers SendMetadata as the build's"
}

check_zip() {
  local arch=$1 name=orbiq-$version-windows-$1 file
  file=$(zip_of "$arch")
  members_are "$file" "$(printf '%s\n' "$name/LICENSE.txt" "$name/README.txt" \
    "$name/THIRD-PARTY-NOTICES.txt" "$name/orbiq.exe")" \
    "$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
      "dist/$file")"
  python3 -m zipfile -e "dist/$file" "$work/zip-check-$arch"
  cmp -s "$work/zip-check-$arch/$name/orbiq.exe" "build-windows/$arch/orbiq.exe" ||
    fail "$file's orbiq.exe is not build-windows/$arch/orbiq.exe"
  notices_name_every_library "$work/zip-check-$arch/$name/THIRD-PARTY-NOTICES.txt" curl RE2 \
    utf8proc zlib nlohmann-json "mingw-w64 runtime and winpthreads"
  check_pe_resources "$arch" "$work/zip-check-$arch/$name/orbiq.exe"
  echo "release: $file: its files, orbiq.exe is the build's, version $version and manifest inside"
}

# The version resource and the manifest, read back from the executable.
check_pe_resources() {  # check_pe_resources ARCH EXE
  local resources expected
  resources=$(x86_64-w64-mingw32-windres --input-format=coff -i "$2" -O rc 2>&1) ||
    fail "windres cannot read the resources of $2: $resources"
  # windres writes the manifest as a quoted text, its quotes doubled.
  for expected in "FILEVERSION ${version//./, }, 0" "PRODUCTVERSION ${version//./, }, 0" \
    "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
    "VALUE \"OriginalFilename\", \"orbiq.exe\"" "VALUE \"ProductName\", \"orbiq\"" \
    "VALUE \"FileDescription\", \"orbiq, the transit gateway plugin of nimbo\"" \
    '1 24 /* RT_MANIFEST */' 'level=""asInvoker""' 'supportedOS' '>true</longPathAware>' \
    '>UTF-8</activeCodePage>'; do
    grep -qF "$expected" <<<"$resources" || fail "$2 lacks $expected in its resources"
  done
}

check() {
  for file in "${artefacts[@]}" SHA256SUMS; do
    [[ -f dist/$file ]] || fail "dist/$file is missing"
  done
  (cd dist && sha256sum --quiet -c SHA256SUMS) || fail "dist/SHA256SUMS does not match"
  check_deb
  check_tarball
  check_zip x86
  check_zip x64
  for file in "${artefacts[@]}"; do echo "release: dist/$file $(stat -c %s "dist/$file") bytes"; done
}

install_missing release lintian zip python3 binutils-mingw-w64-x86-64
if [[ ${1:-} != --check ]]; then
  step "builds" build
  step "packages" package
fi
step "checks" check
