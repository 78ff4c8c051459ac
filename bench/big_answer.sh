#!/usr/bin/env bash
# orbiq's peak memory for one large answer: a single page of the gateway list
# of about SIZE MB (default 100), served over HTTP from 127.0.0.1, listed with
# --output json (goal: 2x the answer's size or less; bench/RESULTS.md has
# it for 30 MB, just under the 32 MiB a body may hold). A build that refuses
# answers above a limit shows what the refusal costs instead.
#   bench/big_answer.sh [BUILD] [SIZE-MB] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=$(realpath "${1:-build}")
size_mb=${2:-100}
runs=${3:-3}

bench_start_sim "$build" 1  # for the login
count=$((size_mb * 1048576 / 462))
python3 - "$count" >"$bench_work/page.json" <<'PY'
import json, sys
sys.path.insert(0, "bench")
from gateways_state import gateway
items = [gateway(i)["gateway"] for i in range(int(sys.argv[1]))]
json.dump({"limit": len(items), "total_count": len(items), "transit_gateways": items},
          sys.stdout, ensure_ascii=False, separators=(",", ":"))
PY
echo "answer: $(($(stat -c %s "$bench_work/page.json") / 1048576)) MiB, $count gateways"

python3 - "$bench_work/page.json" >"$bench_work/server.log" 2>&1 <<'PY' &
import http.server, sys
body = open(sys.argv[1], "rb").read()
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Page)
print("port", server.server_port, flush=True)
server.serve_forever()
PY
server_pid=$!
trap 'kill $server_pid 2>/dev/null; bench_cleanup' EXIT
for _ in $(seq 100); do grep -q port "$bench_work/server.log" && break; sleep 0.1; done
export NIMBO_TG_API_ENDPOINT="http://127.0.0.1:$(awk '/port/ {print $2}' "$bench_work/server.log")"
floor=(curl --silent --show-error --fail -o /dev/null "$NIMBO_TG_API_ENDPOINT/v1/transit_gateways")
bench_pairs "$runs" "${floor[@]}" -- "$(bench_install "$build/orbiq")" gateways --output json
