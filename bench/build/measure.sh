#!/usr/bin/env bash
# What a fresh build costs, as ./test builds it (RelWithDebInfo, benchmarks off) but without
# ccache, for one or more commits, each from a scratch copy in a folder of its own:
#   bench/build/measure.sh [-j N] [COMMIT...]          (defaults: -j 4, HEAD)
# Per commit: the load at start and end, user + sys CPU and wall of the build, and how Ninja's
# job time divides between test sources, library and tool sources, and the rest (links, the
# precompiled headers, fuzz replays). Give several commits to measure them back to back under
# the same conditions; on a shared machine compare only figures of one run.
set -euo pipefail
jobs=4
if [ "${1:-}" = "-j" ]; then jobs=$2; shift 2; fi
[ $# -gt 0 ] || set -- HEAD
repo=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-build-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
for commit in "$@"; do
  sha=$(git -C "$repo" rev-parse --short "$commit")
  src=$scratch/$sha/src out=$scratch/$sha/build
  mkdir -p "$src"
  git -C "$repo" archive "$sha" | tar -x -C "$src"
  CCACHE_DISABLE=1 cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_BUILD_BENCH=OFF >/dev/null
  start=$(cut -d' ' -f1-3 /proc/loadavg)
  CCACHE_DISABLE=1 /usr/bin/time -o "$scratch/$sha/time" -f "%U %S %e" \
    nice -n 15 cmake --build "$out" -j "$jobs" >"$scratch/$sha/log" 2>&1 ||
    { tail -20 "$scratch/$sha/log"; exit 1; }
  read -r user sys wall <"$scratch/$sha/time"
  awk -v sha="$sha" -v u="$user" -v s="$sys" -v w="$wall" -v a="$start" -v b="$(cut -d' ' -f1-3 /proc/loadavg)" \
    'BEGIN { printf "%s: user %.0f s + sys %.0f s = %.1f CPU-min, wall %.1f min; load at start %s, at end %s\n",
             sha, u, s, (u + s) / 60, w / 60, a, b }'
  python3 - "$out/.ninja_log" <<'PY'
import collections, sys
share = collections.Counter()
for line in open(sys.argv[1]):
    if line.startswith('#'):
        continue
    start, end, _, out, _ = line.split('\t')
    kind = ('test sources' if out.startswith('tests/') and out.endswith('.o') else
            'library and tool sources' if out.endswith('.o') and not out.startswith('fuzz/') else 'the rest')
    share[kind] += (int(end) - int(start)) / 1000
total = sum(share.values())
print('  job time: ' + ', '.join(f'{k} {100 * v / total:.0f}%' for k, v in share.most_common()))
PY
  rm -rf "${scratch:?}/$sha"
done
