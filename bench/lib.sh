# Shared by the benchmarks: a work folder, a simulator over HTTPS loaded with
# a fixed set of gateways and a login to it, and the statistics of paired runs.
# Sourced from a script that has cd'd to the project folder.

bench_work=$(mktemp -d)
bench_sim_pid=""
bench_cleanup() {
  if [[ -n $bench_sim_pid ]]; then
    kill "$bench_sim_pid" 2>/dev/null || true
    wait "$bench_sim_pid" 2>/dev/null || true
  fi
  rm -rf "$bench_work"
}
trap bench_cleanup EXIT

# The configuration of every run stays in the work folder; dates are shown in
# one fixed zone and nothing is coloured, so outputs compare byte for byte.
export NIMBO_CONFIG_HOME="$bench_work/config"
export TZ=Europe/Berlin NIMBO_COLOR=false NIMBO_CLI=nimbo NIMBO_PLUGIN_NAMESPACE=tg
unset NIMBO_TRACE

# bench_start_sim BUILD COUNT: starts BUILD/tools/tgsim over HTTPS with COUNT
# gateways and logs in through BUILD/nimbo. Sets bench_url and bench_token.
bench_start_sim() {
  local build=$1 count=$2
  python3 bench/gateways_state.py "$count" >"$bench_work/state.json"
  "$build/tools/tgsim" --tls --port 0 --state "$bench_work/state.json" \
    --cert-out "$bench_work/cert.pem" >"$bench_work/tgsim.log" 2>&1 &
  bench_sim_pid=$!
  for _ in $(seq 100); do
    grep -q listening "$bench_work/tgsim.log" && break
    sleep 0.1
  done
  bench_url=$(sed -n 's/^tgsim listening on //p' "$bench_work/tgsim.log")
  [[ -n $bench_url ]] || { cat "$bench_work/tgsim.log" >&2; return 1; }
  "$build/nimbo" login --endpoint "$bench_url" --skip-ssl-validation >/dev/null
  export NIMBO_TG_API_ENDPOINT=$bench_url
  bench_token=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["IAMToken"])' \
    "$NIMBO_CONFIG_HOME/config.json")
}

# bench_first_gateway_id: the ID of the first gateway the simulator holds.
bench_first_gateway_id() {
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["gateways"][0]["gateway"]["id"])' \
    "$bench_work/state.json"
}

# bench_page_urls: the URL of every page of the gateway list, one a line, as
# the service links them.
bench_page_urls() {
  python3 - "$bench_url" "$bench_token" <<'PY'
import json, ssl, sys, urllib.request
url, token = sys.argv[1] + "/v1/transit_gateways?limit=0", sys.argv[2]
context = ssl._create_unverified_context()
while url:
    print(url)
    request = urllib.request.Request(url, headers={"Authorization": token})
    page = json.load(urllib.request.urlopen(request, context=context))
    url = (page.get("next") or {}).get("href")
PY
}

# bench_install FILE: copies an executable into the work folder, as an
# installation would, and prints the copy's path. Every timed program runs
# from such a copy: a file just written by the linker can sit in the page
# cache in smaller pieces than a copied one, which makes its start measurably
# slower (8% for orbiq) and would tilt a comparison of two builds.
bench_install() {
  mkdir -p "$bench_work/bin"
  local copy
  copy=$(mktemp -p "$bench_work/bin" "$(basename "$1").XXXXXX")
  cp "$1" "$copy"
  chmod +x "$copy"
  echo "$copy"
}

# bench_pairs RUNS A-ARGS... -- B-ARGS...: runs A and B alternately RUNS
# times as whole processes (bench/pairs.c) and prints the medians of wall and
# CPU time and peak memory of each, and the medians of the ratios B/A.
bench_pairs() {
  [[ -x $bench_work/pairs ]] || cc -O2 -o "$bench_work/pairs" bench/pairs.c
  "$bench_work/pairs" "$@"
}

# bench_floor_program NAME STATUS STDOUT-FILE STDERR-FILE: builds a C program
# that writes those bytes to the same streams and ends with STATUS.
bench_floor_program() {
  local name=$1 status=$2 out=$3 err=$4
  {
    echo '#include <unistd.h>'
    for stream in out err; do
      echo "static const unsigned char $stream[] = {"
      od -An -v -tu1 "${!stream}" | sed 's/\([0-9][0-9]*\)/\1,/g'
      echo '0};'
    done
    echo 'int main(void) {'
    echo '  if (sizeof out > 1 && write(1, out, sizeof out - 1) != (long)sizeof out - 1) return 100;'
    echo '  if (sizeof err > 1 && write(2, err, sizeof err - 1) != (long)sizeof err - 1) return 100;'
    echo "  return $status;"
    echo '}'
  } >"$bench_work/$name.c"
  cc -O2 -o "$bench_work/$name.built" "$bench_work/$name.c"
  cp "$bench_work/$name.built" "$bench_work/$name"
}

# bench_same_as CMD...: runs the floor and CMD once each and fails unless
# both write the same bytes to the same streams and end with the same status.
bench_same() {
  local floor=$1
  shift
  local fs=0 cs=0
  "$floor" >"$bench_work/floor.out" 2>"$bench_work/floor.err" || fs=$?
  "$@" >"$bench_work/cmd.out" 2>"$bench_work/cmd.err" || cs=$?
  cmp -s "$bench_work/floor.out" "$bench_work/cmd.out" &&
    cmp -s "$bench_work/floor.err" "$bench_work/cmd.err" && [[ $fs == "$cs" ]] ||
    { echo "the floor and $* differ" >&2; return 1; }
}
