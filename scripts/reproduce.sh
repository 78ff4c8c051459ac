#!/usr/bin/env bash
# Builds the release of a commit twice, in two folders of different names,
# without ccache, and compares the executables and the artefacts byte for
# byte. Prints what differs and fails if anything does.
#   scripts/reproduce.sh [COMMIT]   (default HEAD; the libraries come from the
#                                    shared caches, as for any build)
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-HEAD}
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
# Every object compiled here, none taken from a cache filled elsewhere.
export CCACHE_DISABLE=1

work=$(mktemp -d "${TMPDIR:-/tmp}/orbiq-reproduce.XXXXXX")
trap 'rm -rf "$work"' EXIT
trees=("$work/first/orbiq" "$work/second-build-folder/src")

start=$SECONDS
for tree in "${trees[@]}"; do
  mkdir -p "$tree"
  git archive "$commit" | tar -x -C "$tree"
  echo "reproduce: building $commit in $tree"
  (cd "$tree" && bash scripts/release.sh >"$tree.log" 2>&1) ||
    { tail -n 30 "$tree.log" >&2; echo "reproduce: the build in $tree failed" >&2; exit 1; }
done

compared=(build/orbiq build/orbiq.debug build-windows/x64/orbiq.exe build-windows/x86/orbiq.exe)
for file in "${trees[0]}"/dist/*; do compared+=("dist/${file##*/}"); done
differ=0
for file in "${compared[@]}"; do
  if cmp -s "${trees[0]}/$file" "${trees[1]}/$file"; then
    echo "reproduce: same      $file"
  else
    echo "reproduce: DIFFERENT $file"
    differ=1
  fi
done
echo "reproduce: two builds took $((SECONDS - start)) s"
exit $differ
