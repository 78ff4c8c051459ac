#!/usr/bin/env bash
# Times `orbiq SendMetadata` as a whole process against a trivial C program
# that writes the same bytes, and prints the ratio (goal: 1.5 or less).
#   bench/metadata.sh [path/to/orbiq]
set -euo pipefail
cd "$(dirname "$0")/.."
orbiq=${1:-build/orbiq}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export NIMBO_CONFIG_HOME="$work/config"
"$orbiq" SendMetadata >"$work/expected"

# The baseline: the same bytes from a C array, one write.
{
  echo '#include <unistd.h>'
  echo 'static const unsigned char doc[] = {'
  od -An -v -tu1 "$work/expected" | sed 's/\([0-9][0-9]*\)/\1,/g'
  echo '};'
  echo 'int main(void) { return write(1, doc, sizeof doc) == (long)sizeof doc ? 0 : 1; }'
} >"$work/baseline.c"
cc -O2 -o "$work/baseline" "$work/baseline.c"
cmp -s <("$work/baseline") "$work/expected" || { echo "baseline differs" >&2; exit 1; }

hyperfine -N --warmup 50 --runs 1000 --export-json "$work/times.json" \
  "$work/baseline" "$orbiq SendMetadata" >/dev/null 2>&1
python3 - "$work/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
base, orbiq = (r["mean"] * 1e3 for r in results)
print(f"baseline C program : {base:.3f} ms")
print(f"orbiq SendMetadata : {orbiq:.3f} ms")
print(f"ratio              : {orbiq / base:.2f} (goal: 1.5 or less)")
PY
