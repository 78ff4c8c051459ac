# Sourced by the set-up scripts.

# step NAME COMMAND...: runs the command and reports the time it took, under
# the name of the script that runs it.
step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "$(basename "$0" .sh): $name took $((SECONDS - start)) s"
}

# install_missing LABEL PACKAGE... installs,
# with apt and in one go, those of the Debian packages that are not installed.
install_missing() {
  local label=$1 package
  shift
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  ((${#missing[@]})) || return 0
  echo "$label: installing ${missing[*]}"
  local sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# fetch_sources DIR PACKAGE...: unpacks Debian's source packages (with
# Debian's patches applied) into DIR, through a private apt state so that the
# machine's own source lists stay untouched.
fetch_sources() {
  local dir=$1
  shift
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
  sed -n '/^Types:/,/^$/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
    sed 's/^Types:.*/Types: deb-src/' >"$dir/debian-src.sources"
  if [[ ! -s $dir/debian-src.sources ]]; then
    grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | grep -i debian |
      sed 's/^deb /deb-src /' >"$dir/debian-src.list"
  fi
  local apt_private=(-o "Dir::Etc::SourceParts=$dir" -o "Dir::Etc::SourceList=/dev/null"
    -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=root")
  apt-get "${apt_private[@]}" -qq update
  (cd "$dir" && apt-get "${apt_private[@]}" -qq source "$@" >/dev/null)
}

# upgrade_to_newest LABEL PACKAGE...: installs the packages, and upgrades
# those installed to the newest version the archive offers (security updates
# included). For the libraries linked into orbiq: an installed but older
# OpenSSL would otherwise ship inside every release.
upgrade_to_newest() {
  local label=$1 package
  shift
  refresh_package_lists
  local stale=()
  for package in "$@"; do
    if [[ $(installed_version "$package") != "$(candidate_version "$package")" ]]; then
      stale+=("$package")
    fi
  done
  ((${#stale[@]})) || return 0
  echo "$label: installing or upgrading ${stale[*]}"
  local sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${stale[@]}" >/dev/null
}

# refresh_package_lists: apt-get update, unless the lists are less than an
# hour old (the set-up scripts run it several times in one CI run).
refresh_package_lists() {
  if [[ -n $(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -mmin -60 -print -quit) ]]; then
    return 0
  fi
  local sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# installed_version PACKAGE: the version dpkg reports installed (empty when
# it is not); candidate_version PACKAGE: the newest the archive offers.
installed_version() {
  dpkg-query -W -f='${db:Status-Status} ${Version}' "$1" 2>/dev/null |
    sed -n 's/^installed //p'
}
candidate_version() {
  apt-cache policy "$1" | awk '/Candidate:/ {print $2}'
}

# version_key PACKAGE: the installed version of a package, fit for a file
# name; a cache named with it holds what was built from that version.
version_key() {
  local version
  version=$(installed_version "$1")
  [[ -n $version ]] || { echo "packages: $1 is not installed" >&2; return 1; }
  echo "$version" | tr ':~+' '__.'
}

# source_version PACKAGE: the archive's candidate version of a binary package,
# fit for a file name: the key of what is downloaded from the archive rather
# than installed (scripts/i686-deps.sh).
source_version() {
  apt-cache policy "$1" | awk '/Candidate:/ {print $2}' | tr ':~+' '__.'
}

# source_of PACKAGE: "SOURCE (= VERSION)", the source package an installed
# binary package was built from, as Built-Using names it.
source_of() {
  dpkg-query -W -f='${source:Package} (= ${source:Version})' "$1"
}

# check_fetched_sources DIR PACKAGE...: fails unless every source that
# fetch_sources unpacked into DIR is the source of the installed PACKAGE of
# the same name (a cache named after the installed versions must hold them).
check_fetched_sources() {
  local dir=$1 package
  shift
  for package in "$@"; do
    local name version dsc
    name=$(dpkg-query -W -f='${source:Package}' "$package")
    version=$(dpkg-query -W -f='${source:Version}' "$package")
    dsc=$(find "$dir" -maxdepth 1 -name "${name}_*.dsc" | head -1)
    if [[ -z $dsc ]] || ! grep -qx "Version: $version" "$dsc"; then
      echo "packages: the archive's $name source is not $version, the version of the installed" \
        "$package; upgrade it (scripts/setup.sh --install)" >&2
      return 1
    fi
  done
}

# make_cache_dir DIR: makes a cache folder this user may write, through sudo
# when it lies in a folder of the system's (the default, /var/cache/...).
make_cache_dir() {
  if mkdir -p "$1" 2>/dev/null && [[ -w $1 ]]; then return 0; fi
  sudo install -d -o "$(id -u)" -g "$(id -g)" "$1"
}

# sharded COMMAND...: runs a GoogleTest program as two shards at once, each
# on its own core, and prints their output one after the other; fails when
# either fails. For tests that wait on an emulator most of the time, where
# one process would leave the second core idle.
sharded() {
  local out i status=0 pids=()
  out=$(mktemp -d)
  for i in 0 1; do
    GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$i "$@" >"$out/$i" 2>&1 &
    pids+=($!)
  done
  for i in 0 1; do
    wait "${pids[$i]}" || status=1
    echo "-- shard $((i + 1)) of 2"
    cat "$out/$i"
  done
  rm -rf "$out"
  return $status
}
