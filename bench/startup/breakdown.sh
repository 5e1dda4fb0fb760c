#!/usr/bin/env bash
# What Orvane's start waits for, off-screen at 1024x768 with Mesa's software
# renderer, in a user folder of a program started before:
#   1. the start-up probe (bench/probes/startup_time.cpp): start to the end of
#      the first frame from outside (cold and warm), the process load alone
#      (--help), and the stages inside the program (start, first frame, second
#      frame, a later frame) with the bytes read and the memory at each;
#   2. the files read by a start to its first frame (strace), the largest first;
#   3. where a start's CPU time goes (perf record with DWARF call stacks): the
#      program's functions with the share of the samples spent in them and
#      below them, and the threads.
#
#   bench/startup/breakdown.sh [--orvane PATH] [--probe PATH] [--runs N] [--out DIR]
#     --orvane  the program (default build/src/app/orvane)
#     --probe   the start-up probe (default build/bench/startup_time)
#     --runs    runs of the probe (default 5)
# Without strace or perf (packages strace, linux-perf) those parts are skipped.

set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
orvane="$root/build/src/app/orvane"
probe="$root/build/bench/startup_time"
runs=5
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --orvane) orvane=$(realpath "$2"); shift 2 ;;
    --probe) probe=$(realpath "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    -h|--help) sed -n '2,/^$/p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "breakdown.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$orvane" ] || { echo "breakdown.sh: no program at $orvane" >&2; exit 2; }
if [ -z "$out" ]; then out=$(mktemp -d /tmp/orvane-startup-XXXXXX); fi
mkdir -p "$out"
out=$(realpath "$out")
echo "breakdown.sh: logs in $out; load $(cut -d' ' -f1-3 /proc/loadavg)"

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
unset DISPLAY WAYLAND_DISPLAY
home="$out/started"
first_frame=(--headless --frames 1 --size 1024x768)
in_home() { env XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$@"; }
in_home "$orvane" --headless --frames 60 --size 1024x768 >"$out/prepare.log" 2>&1

echo
echo "== 1. the start-up probe ($runs runs)"
if [ -x "$probe" ]; then
  "$probe" "$orvane" "$runs"
else
  echo "(no probe at $probe: build the benchmarks)"
fi

echo
echo "== 2. files read by a start to its first frame (read calls; mapped files are not counted)"
if command -v strace >/dev/null; then
  in_home strace -f -qq -e trace=read,pread64,readv -y -o "$out/reads.trace" "$orvane" "${first_frame[@]}" \
    >/dev/null 2>&1 || true
  python3 - "$out/reads.trace" <<'EOF'
import collections, re, sys
total, calls = collections.Counter(), collections.Counter()
for line in open(sys.argv[1], errors="replace"):
    m = re.search(r'(?:read|pread64|readv)\(\d+<([^>]*)>.*\)\s+=\s+(\d+)', line)
    if m:
        total[m.group(1)] += int(m.group(2))
        calls[m.group(1)] += 1
print(f"{sum(total.values()) / 1e6:.1f} MB in {sum(calls.values())} reads from {len(total)} files")
for name, size in total.most_common(12):
    print(f"  {size / 1e6:7.2f} MB {calls[name]:6d} reads  {name}")
EOF
else
  echo "(strace is not installed)"
fi

echo
echo "== 3. CPU of a start to its first frame (perf, all threads)"
if command -v perf >/dev/null && perf record -o /dev/null true >/dev/null 2>&1; then
  in_home perf record -F 999 --call-graph dwarf,32768 -o "$out/start.perf.data" "$orvane" "${first_frame[@]}" \
    >"$out/perf-record.log" 2>&1 || true
  echo "threads by samples:"
  perf report -i "$out/start.perf.data" --no-children --sort comm --stdio -g none 2>/dev/null |
    grep -v '^#' | grep '%' | head -n 8
  echo "shared objects by samples in them:"
  perf report -i "$out/start.perf.data" --no-children --sort dso --stdio -g none 2>/dev/null |
    grep -v '^#' | grep '%' | head -n 10
  echo "the program's functions by samples in and below them (main thread and workers; the first 40):"
  perf report -i "$out/start.perf.data" --children --sort sym --stdio -g none 2>/dev/null |
    grep -v '^#' | grep '%' | grep -E '\[\.\] (OV|CGL|ov::|PlanetsAndMoons|Star|Sky|Paths)' | head -n 40
else
  echo "(perf is not available)"
fi
