#!/usr/bin/env bash
# Makes the runtime that runs the Windows x86 orbiq.exe on these machines,
# which execute no 32-bit x86 code themselves: Debian's i386 Wine under
# qemu-i386 user-mode emulation, with the host's 64-bit wineserver. Every
# package is downloaded through an apt state of its own and unpacked into the
# runtime's folder: nothing is installed on the host (no added architecture,
# no binfmt entry). Prints the runtime's folder, whose bin/wine starts a
# 32-bit program and bin/wineserver is its server.
#   scripts/wine32-deps.sh CACHE_ROOT     build unless already built
#
# What each step mends (each was needed):
# - qemu 10 from bookworm-backports: bookworm's qemu 7.2 runs one thread and
#   crashes when a program starts a second one.
# - Wine starts every process as "wine-preloader wine ARGS" and its server as
#   "wineserver", by exec, which the kernel cannot do for i386 files: the
#   preloader becomes a host script that runs the real wine-preloader.static
#   under qemu (without it each start took about 90 s), the server one that
#   runs the 64-bit wineserver64.
# - The sysroot gets merged /usr (ld.so looks in /lib/i386-linux-gnu), the
#   marked zlib1.dll that libwine's install script would make, and the
#   server's share/wine link.
# - qemu leaves the fault number of a signal at -1, so Wine would misread
#   access violations and divisions by zero: scripts/wine32-trapfix.c, preloaded
#   inside the sysroot, rebuilds it from siginfo.
#
# The runtime is kept under a key of the exact files of its packages (their
# names carry their versions), so a new Wine, qemu or library of the archive
# makes a new runtime and an unchanged archive reuses the old one.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache_root=$1
# Bump when the recipe below changes what ends up in the runtime.
recipe=1

source "$here/scripts/packages.sh"
make_cache_dir "$cache_root"
apt_dir=$cache_root/wine32-apt
mkdir -p "$apt_dir/etc" "$apt_dir/empty" "$apt_dir/cache/archives/partial"
# The machine's own Debian sources, with bookworm-backports beside bookworm.
sources=/etc/apt/sources.list.d/debian.sources
sed 's/^Suites: bookworm bookworm-updates$/Suites: bookworm bookworm-updates bookworm-backports/' \
  "$sources" >"$apt_dir/etc/debian.sources"
grep -q bookworm-backports "$apt_dir/etc/debian.sources" || {
  echo "wine32-deps: $sources has no 'Suites: bookworm bookworm-updates' line to add" \
    "bookworm-backports to (qemu 10 comes from there)" >&2
  exit 1
}
: >"$apt_dir/empty-status"
apt_for() {  # apt_for ARCH: the options of the private apt state of ARCH
  mkdir -p "$apt_dir/$1/lists/partial"
  echo "-o APT::Architecture=$1 -o APT::Architectures=$1 -o Dir::State=$apt_dir/$1" \
    "-o Dir::State::status=$apt_dir/empty-status -o Dir::Cache=$apt_dir/cache" \
    "-o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=" \
    "-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$apt_dir/etc" \
    "-o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts=$apt_dir/empty" \
    "-o Debug::NoLocking=1 -o APT::Sandbox::User=root"
}
# shellcheck disable=SC2046 # the options are words
{
  # The lists are read again when they are an hour old (a CI run starts the
  # runtime more than once).
  for arch in i386 amd64; do
    if [[ -z $(find "$apt_dir/$arch/lists" -maxdepth 1 -name '*Packages*' -mmin -60 -print -quit 2>/dev/null) ]]; then
      apt-get $(apt_for $arch) -qq update
    fi
  done
  # i386: Wine and the whole closure of its dependencies (the status is
  # empty, so nothing counts as installed); amd64: only the server and qemu.
  apt-get $(apt_for i386) -qq --print-uris install --no-install-recommends -y \
    wine32 libwine wine32-preloader >"$apt_dir/i386.uris"
  apt-get $(apt_for amd64) -qq --print-uris download wine64 qemu-user/bookworm-backports \
    >"$apt_dir/amd64.uris"
}
key=$({
  echo "recipe $recipe"
  sha256sum "$here/scripts/wine32-trapfix.c" | cut -d' ' -f1
  cat "$apt_dir/i386.uris" "$apt_dir/amd64.uris" | awk '{print $2}' | sort
} | sha256sum | cut -c1-16)
root=$cache_root/wine32-$key
if [[ -f $root/.complete ]]; then
  echo "$root"
  exit 0
fi

rm -rf "$root"
mkdir -p "$root/debs" "$root/sysroot" "$root/host64" "$root/bin"
# shellcheck disable=SC2046
{
  apt-get $(apt_for i386) -qq install --download-only --no-install-recommends -y \
    wine32 libwine wine32-preloader >/dev/null
  mv "$apt_dir"/cache/archives/*.deb "$root/debs/"
  (cd "$root/debs" && apt-get $(apt_for amd64) -qq download wine64 qemu-user/bookworm-backports >/dev/null)
}
for deb in "$root"/debs/*_i386.deb "$root"/debs/*_all.deb; do dpkg -x "$deb" "$root/sysroot"; done
for deb in "$root"/debs/*_amd64.deb; do dpkg -x "$deb" "$root/host64"; done
sysroot=$root/sysroot
if [[ ! -L $sysroot/lib ]]; then
  cp -a "$sysroot/lib/." "$sysroot/usr/lib/"
  rm -rf "$sysroot/lib"
  ln -s usr/lib "$sysroot/lib"
fi
for pair in i686:i386 x86_64:x86_64; do
  in=$sysroot/usr/${pair%%:*}-w64-mingw32/lib/zlib1.dll
  out=$sysroot/usr/lib/i386-linux-gnu/wine/${pair##*:}-windows/zlib1.dll
  {
    head -c 64 "$in"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$in"
  } >"$out"
done
mkdir -p "$root/host64/usr/share"
ln -sfn "$sysroot/usr/share/wine" "$root/host64/usr/share/wine"

cat >"$sysroot/usr/lib/wine/wineserver" <<EOF
#!/bin/sh
exec "$root/host64/usr/lib/wine/wineserver64" "\$@"
EOF
rm -f "$sysroot/usr/lib/wine/wine-preloader"
cat >"$sysroot/usr/lib/wine/wine-preloader" <<EOF
#!/bin/sh
export WINELOADERNOEXEC=1
exec "$root/host64/usr/bin/qemu-i386" -L "$sysroot" "$sysroot/usr/lib/wine/wine-preloader.static" "\$@"
EOF
chmod +x "$sysroot/usr/lib/wine/wineserver" "$sysroot/usr/lib/wine/wine-preloader"
gcc -m32 -O2 -fPIC -ffreestanding -fno-stack-protector -nostdlib -shared \
  -o "$sysroot/usr/lib/i386-linux-gnu/wine32-trapfix.so" "$here/scripts/wine32-trapfix.c"
echo /usr/lib/i386-linux-gnu/wine32-trapfix.so >"$sysroot/etc/ld.so.preload"

# The prefix is the caller's (WINEPREFIX); the DLLs a headless console
# program never needs are switched off unless the caller says otherwise.
cat >"$root/bin/wine" <<EOF
#!/bin/sh
# Starts a 32-bit Windows program: bin/wine PROGRAM.exe ARGS...
: "\${WINEPREFIX:?wine32: set WINEPREFIX}"
export WINEARCH=win32 WINESERVER="$root/host64/usr/lib/wine/wineserver64" DISPLAY=
export WINEDLLOVERRIDES="\${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec "$sysroot/usr/lib/wine/wine-preloader" "$sysroot/usr/lib/wine/wine" "\$@"
EOF
cat >"$root/bin/wineserver" <<EOF
#!/bin/sh
: "\${WINEPREFIX:?wine32: set WINEPREFIX}"
exec "$root/host64/usr/lib/wine/wineserver64" "\$@"
EOF
chmod +x "$root/bin/wine" "$root/bin/wineserver"
rm -rf "$root/debs"
touch "$root/.complete"
echo "$root"
