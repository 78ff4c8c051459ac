# Sourced by the set-up scripts: install_missing LABEL PACKAGE... installs,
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

# source_version PACKAGE: the archive's candidate version of a binary package,
# fit for a file name.
source_version() {
  apt-cache policy "$1" | awk '/Candidate:/ {print $2}' | tr ':~+' '__.'
}
