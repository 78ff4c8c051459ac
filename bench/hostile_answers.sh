#!/usr/bin/env bash
# orbiq's peak memory for the answers a hostile or broken service may send:
# each shape is one answer just under the 32 MiB answer cap (the endless
# listing: 8 MiB pages, each with a fresh next link; trailers: a small
# chunked answer followed by 60 MB of trailer lines; wide-cell: one location
# of a 1 MiB name and 4,000 short ones, whose table is about 4 GB), served
# over HTTP from 127.0.0.1, against curl fetching the same answer (goal: peak
# memory at most 8x the bytes received plus 20 MiB; the endless listing
# stopped with FAILED before 1 GiB). A shape that a build does not survive
# (out of memory under the limit below, or killed) is reported as such.
#   bench/hostile_answers.sh [BUILD] [RUNS] [SHAPE...]
# SHAPE: location connections locations gateways unknown-zeros unknown-strings
# nesting nulls newlines floats errors endless trailers wide-cell
# invalid-errors invalid-name invalid-name-json c1-controls (default: all of
# them). The invalid-* shapes are strings of bytes 0xff (each read as U+FFFD,
# three bytes): 10,000 error messages of 3,270, or one location name;
# c1-controls is a location name of C1 control characters, which a table
# shows as escapes of six bytes.
# ORBIQ_BENCH_LIMIT_MB caps each process's address space (default 8192).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=$(realpath "${1:-build}")
runs=${2:-3}
shift 2 || shift $#
shapes=("$@")
if ((${#shapes[@]} == 0)); then
  shapes=(location connections locations gateways unknown-zeros unknown-strings nesting nulls
    newlines floats errors endless trailers wide-cell invalid-errors invalid-name
    invalid-name-json c1-controls)
fi
limit_mb=${ORBIQ_BENCH_LIMIT_MB:-8192}

bench_start_sim "$build" 1  # for the login

# The answers, written once: SHAPE.json (the body) and SHAPE.path (where it
# is served, and the status).
python3 - "$bench_work" "${shapes[@]}" <<'PY'
import sys
work, shapes = sys.argv[1], sys.argv[2:]
cap = 32 * 1024 * 1024 - 4096  # just under the answer cap

def fill(head, item, tail, sep=",", size=cap):
    """head + item, item, ... + tail, as long as it stays under size."""
    n = (size - len(head) - len(tail) + len(sep)) // (len(item) + len(sep))
    return head + sep.join([item] * n) + tail

nested = "[" * 500 + "]" * 500
answers = {
    # name: (path, status, body)
    "location": ("/v1/locations/qx", 200,
                 fill('{"local_connection_locations":[', "{}", '],"name":"qx"}')),
    "connections": ("/v1/transit_gateways/G/connections", 200,
                    fill('{"connections":[', "{}", '],"limit":50}')),
    "locations": ("/v1/locations", 200, fill('{"locations":[', "{}", '],"limit":50}')),
    "gateways": ("/v1/transit_gateways?limit=0", 200,
                 fill('{"transit_gateways":[', "{}", '],"limit":50}')),
    "unknown-zeros": ("/v1/transit_gateways/g1", 200, fill('{"id":"g1","x":[', "0", "]}")),
    "unknown-strings": ("/v1/transit_gateways?limit=0", 200,
                        fill('{"transit_gateways":[],"x":[', '""', "]}")),
    "nesting": ("/v1/transit_gateways/G/connections", 200,
                fill('{"connections":[{"x":[', nested, "]}]}")),
    "nulls": ("/v1/transit_gateways/G/connections", 200,
              fill('{"connections":[', "null", '],"limit":50}')),
    "newlines": ("/v1/transit_gateways/G/connections", 200,
                 fill('{"connections":[', '{"name":"\\n"}', '],"limit":50}')),
    "floats": ("/v1/locations/qx", 200, fill('{"name":"qx","x":[', "1e308", "]}")),
    "errors": ("/v1/transit_gateways/g1", 404, fill('{"errors":[', "{}", '],"trace":"t"}')),
    # One page of the endless listing; the server adds a fresh next link.
    "endless": ("/v1/transit_gateways?limit=0", 200,
                fill('{"transit_gateways":[', "{}", "]}", size=8 * 1024 * 1024 - 100)),
    # The body before the trailers, which the server adds.
    "trailers": ("/v1/transit_gateways/g1", 200, '{"id":"g1","name":"one"}'),
    "wide-cell": ("/v1/locations", 200,
                  '{"locations":[{"name":"' + "w" * (1 << 20) + '","type":"region"},' +
                  ",".join(['{"name":"qx","type":"zone"}'] * 4000) + '],"limit":50}'),
    # Bytes past ASCII are written as they stand (latin-1): \xff is the byte 0xff.
    "invalid-errors": ("/v1/transit_gateways/g1", 404,
                       '{"errors":[' + ",".join(['{"message":"' + "\xff" * 3270 + '"}'] * 10000) +
                       '],"trace":"t"}'),
    "invalid-name": ("/v1/locations/qx", 200, fill('{"name":"', "\xff", '"}', sep="")),
    "invalid-name-json": ("/v1/locations/qx", 200, fill('{"name":"', "\xff", '"}', sep="")),
    "c1-controls": ("/v1/locations/qx", 200, fill('{"name":"', "\xc2\x85", '"}', sep="")),
}
for name in shapes:
    path, status, body = answers[name]
    with open(f"{work}/{name}.json", "wb") as out:
        out.write(body.encode("latin-1"))
    with open(f"{work}/{name}.path", "w") as out:
        out.write(f"{path} {status}\n")
PY

python3 - "$bench_work" >"$bench_work/server.log" 2>&1 <<'PY' &
import http.server, os, sys, urllib.parse
work = sys.argv[1]
answers = {}
for name in os.listdir(work):
    if name.endswith(".path"):
        path, status = open(os.path.join(work, name)).read().split()
        body = open(os.path.join(work, name[:-5] + ".json"), "rb").read()
        answers.setdefault(path, []).append((name[:-5], int(status), body))
shape = {"name": None}

class Answer(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):  # the shape to serve next
        shape["name"] = self.path.lstrip("/")
        self.send_response(204)
        self.end_headers()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        base = url.path + ("?limit=0" if "limit=0" in url.query else "")
        choices = [a for a in answers.get(base, []) if a[0] == shape["name"]]
        if not choices:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        name, status, body = choices[0]
        if name == "trailers":
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            trailers = b"X-T: t\r\n" * 1000  # 8 kB of short trailer lines
            try:
                self.wfile.write(b"%x\r\n%s\r\n0\r\n" % (len(body), body))
                for _ in range(7500):
                    self.wfile.write(trailers)
                self.wfile.write(b"\r\n")
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        if name == "endless":
            start = int(urllib.parse.parse_qs(url.query).get("start", ["0"])[0])
            body = body[:-1] + (',"next":{"href":"http://h/v1/transit_gateways?start=%d"}}'
                                % (start + 1)).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Answer)
print("port", server.server_port, flush=True)
server.serve_forever()
PY
server_pid=$!
trap 'kill $server_pid 2>/dev/null; bench_cleanup' EXIT
for _ in $(seq 100); do grep -q port "$bench_work/server.log" && break; sleep 0.1; done
export NIMBO_TG_API_ENDPOINT="http://127.0.0.1:$(awk '/port/ {print $2}' "$bench_work/server.log")"

# The command of each shape.
declare -A commands=(
  [location]="location qx" [connections]="connections G" [locations]="locations"
  [gateways]="gateways" [unknown-zeros]="gateway g1" [unknown-strings]="gateways"
  [nesting]="connections G" [nulls]="connections G --output json" [newlines]="connections G"
  [floats]="location qx" [errors]="gateway g1" [endless]="gateways --output json"
  [trailers]="gateway g1" [wide-cell]="locations" [invalid-errors]="gateway g1"
  [invalid-name]="location qx" [invalid-name-json]="location qx --output json"
  [c1-controls]="location qx"
)
orbiq=$(bench_install "$build/orbiq")
cat >"$bench_work/limited" <<SH
#!/bin/sh
ulimit -v $((limit_mb * 1024))
exec "\$@"
SH
chmod +x "$bench_work/limited"
for shape in "${shapes[@]}"; do
  curl --silent --fail -X POST "$NIMBO_TG_API_ENDPOINT/$shape" >/dev/null
  read -r path _ <"$bench_work/$shape.path"
  size=$(stat -c %s "$bench_work/$shape.json")
  echo "== $shape: orbiq ${commands[$shape]} ($((size / 1024)) KiB answer at $path)"
  floor=(curl --silent --show-error -o /dev/null "$NIMBO_TG_API_ENDPOINT$path")
  # shellcheck disable=SC2086 # the command's words
  if ! bench_pairs "$runs" "${floor[@]}" -- "$bench_work/limited" "$orbiq" ${commands[$shape]}; then
    echo "B did not survive this shape (out of memory under ${limit_mb} MiB, or killed)"
  fi
done
