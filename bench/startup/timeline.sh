#!/usr/bin/env bash
# What the main thread does from exec to the first sky frame of a window, with
# wall-clock times: Orvane in a 1024x768 window on Xvfb with Mesa's software
# renderer, in a user folder of a program started before (as
# bench/window/measure.sh runs it), with user-space probes (uprobes) on the
# steps of a start and the swap counter (bench/window/swapcount.c) on its
# buffer swaps.
#
#   bench/startup/timeline.sh [--orvane PATH] [--runs N] [--out DIR]
#
# Per run, seconds after exec (entry, and the time to return where probed):
#   main, the shell's start, SDL's video start, the window (with the GL
#   library and Mesa's driver, which SDL loads for it), the context, the
#   application's launch finished (the launch step's timer is set there), the
#   fonts, each frame (the splash's, then the sky's) with its sky and interface
#   parts and the kept pictures, each piece made ahead while the splash shows,
#   the launch step, and the first swap and first sky swap (as measure.sh
#   tells them). Repeated steps (the splash's frames) are shown the first two
#   times and then only when slow.
#
# Needs root (the probes are written to /sys/kernel/tracing/uprobe_events and
# read with perf) and the program's symbols. The probes are removed at exit.
# The machine is shared: note the load printed with each run.

set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
orvane="$root/build/src/app/orvane"
runs=3
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --orvane) orvane=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    -h|--help) sed -n '2,/^$/p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "timeline.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$orvane" ] || { echo "timeline.sh: no program at $orvane" >&2; exit 2; }
orvane=$(realpath "$orvane")
events=/sys/kernel/tracing/uprobe_events
[ -w "$events" ] || { echo "timeline.sh: cannot write $events (root, and tracefs mounted)" >&2; exit 2; }
for tool in Xvfb perf python3 nm readelf; do
  command -v "$tool" >/dev/null || { echo "timeline.sh: $tool is missing" >&2; exit 2; }
done
if [ -z "$out" ]; then out=$(mktemp -d /tmp/orvane-timeline-XXXXXX); fi
mkdir -p "$out"
out=$(realpath "$out")
echo "timeline.sh: logs in $out"

group=orvtl$$
remove_probes() {
  grep -o "$group/[A-Za-z_]*" "$events" 2>/dev/null | while read -r e; do echo "-:$e" >>"$events"; done || true
}
xvfb_pid=""
cleanup() {
  remove_probes
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

cc -O2 -shared -fPIC -fvisibility=hidden -o "$out/libswapcount.so" "$root/bench/window/swapcount.c" -ldl
source "$root/bench/window/xvfb.sh"
start_xvfb "$out" timeline.sh
gl_env=(DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe)

home="$out/started"
mkdir -p "$home"
env XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "${gl_env[@]}" \
  "$orvane" --headless --frames 60 --size 1024x768 >"$out/prepare.log" 2>&1

# The file offset of a function: a symbol, or the start of a demangled name ("Class::name(").
offset() { # file name
  python3 - "$1" "$2" <<'EOF'
import subprocess, sys
path, name = sys.argv[1], sys.argv[2]
segments = []
for line in subprocess.run(["readelf", "-lW", path], capture_output=True, text=True).stdout.splitlines():
    p = line.split()
    if p and p[0] == "LOAD":
        segments.append((int(p[1], 16), int(p[2], 16), int(p[4], 16)))
for dynamic in (["-D"], []):
    raw = subprocess.run(["nm", *dynamic, "--defined-only", path], capture_output=True, text=True).stdout.splitlines()
    readable = subprocess.run(["nm", "-C", *dynamic, "--defined-only", path], capture_output=True, text=True).stdout.splitlines()
    for r, d in zip(raw, readable):
        p, q = r.split(" ", 2), d.split(" ", 2)
        if len(p) < 3 or p[1] not in "TtWi":
            continue
        if p[2].split("@")[0] == name or (name.endswith("(") and q[2].startswith(name)):
            address = int(p[0], 16)
            for off, vaddr, size in segments:
                if vaddr <= address < vaddr + size:
                    print(hex(address - vaddr + off))
                    sys.exit(0)
print("none")
EOF
}

sdl=$(realpath "$(ldd "$orvane" | awk '/libSDL2/ { print $3 }')")
# label|file|function|r (also its return)
probes=(
  "main|$orvane|main|"
  "start|$orvane|OVShell::start(|"
  "window|$orvane|ov::GLSurface::createWindow(|r"
  "SDL_video|$sdl|SDL_InitSubSystem|r"
  "SDL_window|$sdl|SDL_CreateWindow|r"
  "SDL_context|$sdl|SDL_GL_CreateContext|r"
  "launchFinished|$orvane|OVAppDelegate::didFinishLaunching(|r"
  "fonts|$orvane|OVFontManager::getObject(|r"
  "frame|$orvane|OVShell::drawFrame(|r"
  "sky|$orvane|OVSkyviewES2::drawRect(|r"
  "interface|$orvane|ov::kit::Screen::composite(|r"
  "keepPicture|$orvane|OVShell::KeptPicture::keep(|r"
  "madeAhead|$orvane|OVSkyLayers::makeNextAhead(|r"
  "launchStep|$orvane|OVSupervisor::initEverything(|r"
  "swap|$sdl|SDL_GL_SwapWindow|r"
)
remove_probes
for p in "${probes[@]}"; do
  IFS='|' read -r name file function ret <<<"$p"
  off=$(offset "$file" "$function")
  if [ "$off" = none ]; then echo "timeline.sh: no $function in $file (not probed)" >&2; continue; fi
  echo "p:$group/$name $file:$off" >>"$events"
  [ "$ret" = r ] && echo "r:$group/${name}_ret $file:$off" >>"$events"
done

# The steps of a run from its probes and swaps: steps.py SWAPLOG SHIFT GROUP < perf script.
cat >"$out/steps.py" <<'EOF'
import re, sys
swaps = []
for line in open(sys.argv[1]):
    p = line.split()
    if len(p) >= 2 and p[0] not in ("renderer", "part"):
        swaps.append((float(p[0]) - float(sys.argv[2]), int(p[1])))
group = sys.argv[3] + ":"
events = []
for line in sys.stdin:
    m = re.match(r"\s*(\S+)\s+(\d+)\s+([\d.]+):\s+(\S+):", line)
    if m:
        events.append((float(m.group(3)), m.group(1), int(m.group(2)), m.group(4)))
exec_t = next((t for t, comm, tid, e in events if e == "sched:sched_process_exec" and comm.startswith("orvane")), None)
if exec_t is None:
    print("no exec of the program recorded")
    sys.exit(0)
most = max((d for t, d in swaps), default=0)
sky = next((t for t, d in swaps if d >= most / 2), None)
rows, open_calls = [], {}
for t, comm, tid, e in events:
    if not e.startswith(group):
        continue
    name = e[len(group):]
    if name.endswith("_ret"):
        calls = open_calls.get((tid, name[:-4]))
        if calls:
            calls.pop()[2] = t
    else:
        row = [name, t, None, tid]
        rows.append(row)
        open_calls.setdefault((tid, name), []).append(row)
main_tid = next((r[3] for r in rows if r[0] == "main"), None)
repeated = {"frame", "sky", "interface", "swap", "keepPicture", "fonts"}
seen = {}
end = (sky if sky is not None else rows[-1][1] if rows else exec_t) + 0.05
for name, t, back, tid in rows:
    if t > end:
        break
    took = back - t if back is not None else None
    seen[name] = seen.get(name, 0) + 1
    if name in repeated and seen[name] > 2 and (took is None or took < 0.03):
        continue
    if name == "madeAhead" and took is not None and took < 0.001:
        continue
    print("%8.3f  %-16s %s%s" % (t - exec_t, name, "%8.1f ms" % (took * 1000) if took is not None else "",
                                 "" if tid == main_tid else "  (thread %d)" % tid))
if swaps:
    print("first swap %.3f s, first sky swap %s (%d draws), %d swaps before it" %
          (swaps[0][0] - exec_t, "%.3f s" % (sky - exec_t) if sky is not None else "-", most,
           sum(1 for t, d in swaps if sky is not None and t < sky)))
EOF

for run in $(seq "$runs"); do
  rm -rf "$home.run"
  cp -a "$home" "$home.run"
  swaps="$out/swaps.$run"
  : >"$swaps"
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  perf record -q -k mono -e "$group:*" -e sched:sched_process_exec -o "$out/perf.$run" -- \
    env XDG_CONFIG_HOME="$home.run/config" XDG_DATA_HOME="$home.run/data" "${gl_env[@]}" \
    LD_PRELOAD="$out/libswapcount.so" SWAPCOUNT_FILE="$swaps" timeout -s TERM 5 "$orvane" >"$out/run.$run.log" 2>&1 || true
  # The swap log's times are CLOCK_REALTIME, the probes' CLOCK_MONOTONIC.
  shift_s=$(python3 -c "import time; print(time.clock_gettime(time.CLOCK_REALTIME) - time.clock_gettime(time.CLOCK_MONOTONIC))")
  echo
  echo "== run $run, load $load (seconds after exec; ms to return)"
  perf script -i "$out/perf.$run" -F comm,tid,time,event 2>/dev/null |
    python3 "$out/steps.py" "$swaps" "$shift_s" "$group"
done
