#!/usr/bin/env bash
# The window benchmark: what a user sees of Orvane in a window, side by side
# with the peer (Stellarium from Debian), on one Xvfb screen with Mesa's
# software renderer (llvmpipe), each program in a user folder of a program
# started before and left untouched.
#
#   bench/window/measure.sh [options]
#     --orvane PATH     the program (default build/src/app/orvane; its resources beside it
#                       or in ORVANE_RESOURCES)
#     --runs N          rounds, each the program then the peer (default 3)
#     --no-peer         Orvane alone
#     --from S --to S   the seconds after start whose frames and CPU are counted (12, 32)
#     --profile         one more Orvane window run under perf record over the same seconds,
#                       with the shared objects and functions that take the time
#     --variant VAR=VAL one more Orvane row a round ("orvane*") with this in its environment
#                       (repeatable; e.g. GLIBC_TUNABLES=glibc.malloc.trim_threshold=67108864)
#     --out DIR         keep the swap logs, smaps and profiles there (default a temporary folder)
#
# A round starts each program from the same prepared user folder (a copy):
# Orvane's made by one headless start that quits by itself, the peer's by one
# start in the window, closed once it has drawn. Each program is started with
# LD_PRELOAD of libswapcount.so (swapcount.c beside this script, built here),
# which logs a time stamp and the draw calls of every buffer swap.
#
# Orvane's window opens on the What's Up chart (a start of a program started before with
# its first start's settings), which covers the sky. More Orvane rows a round show the
# sky: "sky", the chart closed with its planetarium button (a click through the X server,
# xclick.c beside this script, 3 s after the first sky frame), then untouched; "sky+tap",
# the same and 3 s later one click on the sky, then untouched; "night", as "sky" with night
# vision stored in the user folder (flag 74); "phone", a 375x667 phone window (--device
# phone, centred on the screen) with the chart closed, then untouched; "phone+panel", the
# same and the main menu's Settings opened by clicks, a full-screen panel left open. All are
# measured over the same seconds as the others, so "sky+tap" against "sky" is what one tap
# leaves behind, "night" against "sky" what night vision costs, "phone+panel" against
# "phone" what an open panel costs.
#
# Figures a run:
#   load        the one-minute load average when the run starts (the machine is shared)
#   fps         buffer swaps from second --from to --to, over that span
#   steady      the same from a second after the first sky frame, when that comes later
#   first swap  seconds from exec to the first buffer swap (a splash, when there is one)
#   first sky   seconds from exec to the first swap whose frame made at least half the
#               most draw calls of a measured frame: the first frame with the sky drawn (a
#               splash makes a handful of draw calls, the sky hundreds; the median would not
#               do, as an untouched window's measured swaps are mostly parts of a few draws)
#   cpu         the program's CPU time (all threads) over the measured span, % of one core;
#               xcpu the X server's over the same span (it copies each software frame)
#   hwm         peak resident memory (VmHWM) at the end of the span; rss, and of it anon
#               (anonymous), heap ([heap]) and llvm (libLLVM's mappings) at the same moment
#   threads     threads at the end of the span; their names are listed once per program
# Orvane also gets "headless": frames a second drawing off-screen, from the time of
# --frames 330 less that of --frames 30 (start-up cancels out).

set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
orvane="$root/build/src/app/orvane"
runs=3
peer=1
from=12
to=32
profile=0
out=""
variant=()

while [ $# -gt 0 ]; do
  case "$1" in
    --orvane) orvane=$(realpath "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --no-peer) peer=0; shift ;;
    --from) from=$2; shift 2 ;;
    --to) to=$2; shift 2 ;;
    --profile) profile=1; shift ;;
    --variant) variant+=("$2"); shift 2 ;;
    --out) out=$2; shift 2 ;;
    -h|--help) sed -n '2,/^$/p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

[ -x "$orvane" ] || { echo "measure.sh: no program at $orvane (build first, or --orvane PATH)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "measure.sh: Xvfb is missing (package xvfb)" >&2; exit 2; }
if [ "$peer" = 1 ] && ! command -v stellarium >/dev/null; then
  echo "measure.sh: the peer is not installed (apt-get install stellarium), or pass --no-peer" >&2
  exit 2
fi

if [ -z "$out" ]; then out=$(mktemp -d /tmp/orvane-window-XXXXXX); fi
mkdir -p "$out"
out=$(realpath "$out")
echo "measure.sh: logs in $out"

# ------------------------------------------------------------------ the shim
shim="$out/libswapcount.so"
cc -O2 -Wall -Wextra -shared -fPIC -fvisibility=hidden -o "$shim" "$here/swapcount.c" -ldl
xclick="$out/xclick"
cc -O2 -Wall -Wextra -o "$xclick" "$here/xclick.c" -ldl

# ------------------------------------------------------------- the X server
xvfb_pid=""
started=()   # programs of ours still running, ended on exit
cleanup() {
  for p in "${started[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
source "$root/bench/window/xvfb.sh"
start_xvfb "$out" measure.sh
echo "measure.sh: Xvfb $display at 1024x768x24"

# Both programs draw with Mesa's software renderer; the shim's log names the
# renderer each one really got.
gl_env=(DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe)

# -------------------------------------------------------------- /proc reads
now() { echo "$EPOCHREALTIME"; }
# Clock ticks of CPU (user + system, all threads) of a process.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
ticks_per_second=$(getconf CLK_TCK)
load1() { cut -d' ' -f1 /proc/loadavg; }
wait_until() { # epoch seconds
  while awk -v t="$1" -v n="$(now)" 'BEGIN { exit !(n < t) }'; do sleep 0.05; done
}
# Memory of a process in MB: "hwm rss anon heap llvm".
memory() {
  local pid=$1
  local hwm
  hwm=$(awk '/^VmHWM:/ { print $2 / 1024 }' "/proc/$pid/status")
  cp "/proc/$pid/smaps" "$2" 2>/dev/null || true
  awk -v hwm="$hwm" '
    /^[0-9a-f]+-[0-9a-f]+ / { name = $6; next }
    /^Rss:/ { rss += $2; if (name == "[heap]") heap += $2; if (name ~ /libLLVM/) llvm += $2 }
    /^Anonymous:/ { anon += $2 }
    END { printf "%.0f %.0f %.0f %.0f %.0f\n", hwm, rss / 1024, anon / 1024, heap / 1024, llvm / 1024 }' "$2"
}
# Thread names, grouped ("llvmpipe-* x8, ..."), and their number.
thread_names() {
  local pid=$1
  cat /proc/"$pid"/task/*/comm 2>/dev/null | sed -E 's/[-:]?[0-9]+$/-*/' | sort | uniq -c | sort -rn |
    awk '{ n = $1; $1 = ""; sub(/^ /, ""); printf "%s%s x%d", sep, $0, n; sep = ", " } END { print "" }'
}

# Whether a process's socket connections reach our X server ("ours"), from a saved `ss -xp`.
x_server_of() { # pid sockets-file
  local peer
  for peer in $(grep -F "pid=$1," "$2" | awk '{ print $8 }'); do
    awk -v p="$peer" '$6 == p' "$2" | grep -qF "pid=$xvfb_pid," && { echo ours; return; }
  done
  echo "NOT-OURS"
}

# Frames, first swap and first sky frame from a swap log and the exec time:
# "renderer fps first-swap first-sky median-draws steady-fps".
swap_figures() { # log t0
  local median most
  # The median draw calls of the measured frames (of all frames when the span has none).
  median=$(awk -v t0="$2" -v from="$from" -v to="$to" '
      /^renderer / { next }
      { if ($1 - t0 >= from && $1 - t0 < to) print $2 }' "$1" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }')
  # The most draw calls of a measured frame: a whole sky frame.
  most=$(awk -v t0="$2" -v from="$from" -v to="$to" '
      /^renderer / { next }
      { if ($1 - t0 >= from && $1 - t0 < to && $2 > m) m = $2 } END { print m + 0 }' "$1")
  [ -n "$median" ] || median=$(grep -v '^renderer' "$1" | awk '{ print $2 }' | sort -n |
    awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : 0 }')
  awk -v t0="$2" -v from="$from" -v to="$to" -v median="$median" -v most="${most:-0}" '
    /^renderer / { sub(/^renderer /, ""); renderer = $0; next }
    { n++; t[n] = $1 - t0
      if (n == 1) first = t[n]
      if (sky == "" && $2 >= (most > 0 ? most : median) / 2) sky = t[n]
      if (t[n] >= from && t[n] < to) frames++ }
    END {
      if (n == 0) { print "none - - - - -"; exit }
      # From a second after the first sky frame when that comes after --from.
      start = (sky != "" && sky + 1 > from) ? sky + 1 : from
      for (i = 1; i <= n; i++) if (t[i] >= start && t[i] < to) steady++
      gsub(/ /, "_", renderer)
      printf "%s %.1f %.2f %s %d %s\n", renderer, frames / (to - from), first, sky == "" ? "-" : sprintf("%.2f", sky),
        median, start < to ? sprintf("%.1f", steady / (to - start)) : "-" }' "$1"
}

# -------------------------------------------------------- user folders
prepare_orvane() { # folder
  mkdir -p "$1"
  env XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" "${gl_env[@]}" \
    "$orvane" --headless --frames 60 --size 1024x768 >"$1.log" 2>&1
}
# A copy of a prepared folder with night vision stored: flag 74 is bit 2 of byte 9 of the
# settings' "flag" bytes (docs/data-formats.md, section 1).
prepare_night() { # prepared-folder folder
  rm -rf "$2"
  cp -a "$1" "$2"
  python3 - "$2/data/orvane/defaultPrefs.plist" <<'PY'
import plistlib, sys
path = sys.argv[1]
with open(path, "rb") as f:
    settings = plistlib.load(f)
flags = bytearray(settings["flag"])
flags[74 // 8] |= 1 << (74 % 8)
settings["flag"] = bytes(flags)
with open(path, "wb") as f:
    plistlib.dump(settings, f, fmt=plistlib.FMT_BINARY)
PY
}
prepare_peer() { # folder
  mkdir -p "$1/home" "$1/runtime"
  chmod 700 "$1/runtime"
  local log="$1.swaps"
  : >"$log"
  ( exec env HOME="$1/home" XDG_RUNTIME_DIR="$1/runtime" "${gl_env[@]}" LD_PRELOAD="$shim" SWAPCOUNT_FILE="$log" \
      stellarium --user-dir "$1/user" ) >"$1.log" 2>&1 &
  local pid=$!
  started+=("$pid")
  # Closed once it has drawn a few frames of the sky (at most 3 minutes).
  for _ in $(seq 1800); do
    [ "$(grep -vc '^renderer' "$log" || true)" -ge 30 ] && break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  started=()
  [ -f "$1/user/config.ini" ] || { echo "measure.sh: the peer wrote no settings (see $1.log)" >&2; exit 1; }
}

# ------------------------------------------------------------ one run
# Clicks given to the next run_window, "X Y" each (window points; the window fills the
# screen): the first 3 s after the first sky frame (a swap of 100 draws and more), each
# other 3 s after the one before.
clicks=()
give_clicks() { # log t0
  for _ in $(seq 600); do
    awk '!/^renderer / && $2 >= 100 { f = 1 } END { exit !f }' "$1" && break
    sleep 0.1
  done
  local c
  for c in "${clicks[@]}"; do
    sleep 3
    # shellcheck disable=SC2086
    "$xclick" "$display" $c || echo "measure.sh: the click at $c failed" >&2
  done
  awk -v t="$2" -v n="$(now)" -v s="$from" 'BEGIN { if (n - t > s)
    printf "measure.sh: the clicks ended %.1f s after exec, after --from\n", n - t > "/dev/stderr" }'
}

# Starts a program in the window, measures it, ends it, prints its row.
declare -A thread_list
run_window() { # name command...
  local name=$1
  shift
  local tag="$out/${name//[^a-z]/_}"
  local log="$tag.swaps.$run" load t0 pid
  : >"$log"
  load=$(load1)
  ( echo "$EPOCHREALTIME" >"$log.t0"
    exec env "${gl_env[@]}" LD_PRELOAD="$shim" SWAPCOUNT_FILE="$log" "$@" ) >"$log.out" 2>&1 &
  pid=$!
  started+=("$pid")
  while [ ! -s "$log.t0" ]; do sleep 0.01; done
  t0=$(cat "$log.t0")
  [ ${#clicks[@]} -gt 0 ] && give_clicks "$log" "$t0"
  wait_until "$(awk -v t="$t0" -v s="$from" 'BEGIN { printf "%.6f", t + s }')"
  local c0 x0 c1 x1
  c0=$(cpu_ticks "$pid"); x0=$(cpu_ticks "$xvfb_pid")
  if [ "$profile_now" = 1 ]; then
    # The whole process, and the main thread with its full call stacks.
    perf record -F 499 -g -o "$tag.perf.data" -p "$pid" -- sleep $((to - from)) >"$tag.perf.log" 2>&1 &
    perf record -F 199 --call-graph dwarf,16384 -o "$tag.main.perf.data" -t "$pid" -- sleep $((to - from)) \
      >"$tag.main.perf.log" 2>&1 || true
    wait $! || true
  fi
  wait_until "$(awk -v t="$t0" -v s="$to" 'BEGIN { printf "%.6f", t + s }')"
  c1=$(cpu_ticks "$pid"); x1=$(cpu_ticks "$xvfb_pid")
  local mem threads
  mem=$(memory "$pid" "$tag.smaps.$run")
  # The windows on the screen then (to check that nothing covers the measured one), and
  # which X server the program's connections reach (another one on a display of the same
  # number, in another namespace, would take its frames without our server's CPU).
  if command -v xwininfo >/dev/null; then xwininfo -display "$display" -root -tree >"$tag.windows.$run" 2>&1 || true; fi
  ss -xp >"$tag.sockets.$run" 2>/dev/null || true
  local xserver
  xserver=$(x_server_of "$pid" "$tag.sockets.$run")
  threads=$(ls "/proc/$pid/task" | wc -l)
  thread_list[$name]=$(thread_names "$pid")
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  started=()
  local renderer fps first sky median steady
  read -r renderer fps first sky median steady <<<"$(swap_figures "$log" "$t0")"
  local cpu xcpu
  cpu=$(awk -v a="$c0" -v b="$c1" -v hz="$ticks_per_second" -v s=$((to - from)) 'BEGIN { printf "%.0f", (b - a) * 100 / hz / s }')
  xcpu=$(awk -v a="$x0" -v b="$x1" -v hz="$ticks_per_second" -v s=$((to - from)) 'BEGIN { printf "%.0f", (b - a) * 100 / hz / s }')
  local hwm rss anon heap llvm
  read -r hwm rss anon heap llvm <<<"$mem"
  printf "%-10s %3s %5s %6s %6s %10s %9s %5s%% %5s%% %5s %5s %5s %5s %5s %7s  %s\n" \
    "$name" "$run" "$load" "$fps" "$steady" "$first" "$sky" "$cpu" "$xcpu" "$hwm" "$rss" "$anon" "$heap" "$llvm" "$threads" \
    "${renderer//_/ } ($median draws/frame), X server $xserver"
}

# Frames a second drawing off-screen: (330 - 30) frames over the difference of the two runs' times.
headless_capacity() { # folder
  local a b
  a=$(now)
  env XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" "${gl_env[@]}" \
    "$orvane" --headless --frames 30 --size 1024x768 >/dev/null 2>&1
  b=$(now)
  local c d
  c=$(now)
  env XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" "${gl_env[@]}" \
    "$orvane" --headless --frames 330 --size 1024x768 >/dev/null 2>&1
  d=$(now)
  awk -v a="$a" -v b="$b" -v c="$c" -v d="$d" 'BEGIN { x = (d - c) - (b - a); if (x > 0) printf "%.1f", 300 / x; else print "-" }'
}

# ------------------------------------------------------------------ rounds
echo "measure.sh: preparing the user folders (a start each)"
prepare_orvane "$out/orvane-started"
[ "$peer" = 1 ] && prepare_peer "$out/peer-started"

echo
echo "seconds $from to $to after exec; the window 1024x768 on $display; cpu = % of one core"
printf "%-10s %3s %5s %6s %6s %10s %9s %6s %6s %5s %5s %5s %5s %5s %7s  %s\n" \
  program run load fps steady "first swap" "first sky" cpu xcpu hwm rss anon heap llvm threads renderer
profile_now=0
for run in $(seq "$runs"); do
  rm -rf "$out/orvane"; cp -a "$out/orvane-started" "$out/orvane"
  run_window orvane env XDG_CONFIG_HOME="$out/orvane/config" XDG_DATA_HOME="$out/orvane/data" \
    "$orvane" --size 1024x768
  if [ ${#variant[@]} -gt 0 ]; then
    rm -rf "$out/orvane"; cp -a "$out/orvane-started" "$out/orvane"
    run_window 'orvane*' env "${variant[@]}" XDG_CONFIG_HOME="$out/orvane/config" \
      XDG_DATA_HOME="$out/orvane/data" "$orvane" --size 1024x768
  fi
  # The chart closed with its planetarium button, then untouched; the same and one click
  # on the sky; the same in night vision.
  for name in sky sky+tap night; do
    clicks=("980 729")
    [ "$name" = sky+tap ] && clicks+=("512 300")
    rm -rf "$out/orvane"; cp -a "$out/orvane-started" "$out/orvane"
    [ "$name" = night ] && prepare_night "$out/orvane-started" "$out/orvane"
    run_window "$name" env XDG_CONFIG_HOME="$out/orvane/config" XDG_DATA_HOME="$out/orvane/data" \
      "$orvane" --size 1024x768
  done
  # A phone's window, centred on the screen: the chart closed, then untouched; the same
  # and Settings opened from the main menu and left open.
  px=$(( (1024 - 375) / 2 )) py=$(( (768 - 667) / 2 ))
  for name in phone phone+panel; do
    clicks=("$((px + 331)) $((py + 628))")
    [ "$name" = phone+panel ] && clicks+=("$((px + 338)) $((py + 70))" "$((px + 288)) $((py + 301))")
    rm -rf "$out/orvane"; cp -a "$out/orvane-started" "$out/orvane"
    run_window "$name" env XDG_CONFIG_HOME="$out/orvane/config" XDG_DATA_HOME="$out/orvane/data" \
      "$orvane" --size 375x667 --device phone
  done
  clicks=()
  if [ "$peer" = 1 ]; then
    rm -rf "$out/peer"; cp -a "$out/peer-started" "$out/peer"
    run_window peer env HOME="$out/peer/home" XDG_RUNTIME_DIR="$out/peer/runtime" \
      stellarium --user-dir "$out/peer/user"
  fi
  rm -rf "$out/orvane"; cp -a "$out/orvane-started" "$out/orvane"
  echo "           headless (330 - 30 frames): $(headless_capacity "$out/orvane") frames/s, load $(load1)"
done

[ ${#variant[@]} -gt 0 ] && echo "orvane* ran with: ${variant[*]}"
echo
for name in "${!thread_list[@]}"; do echo "threads of $name: ${thread_list[$name]}"; done

if [ "$profile" = 1 ]; then
  if ! command -v perf >/dev/null; then
    echo "measure.sh: --profile needs perf (package linux-perf)" >&2
  else
    run=profile
    profile_now=1
    rm -rf "$out/orvane"; cp -a "$out/orvane-started" "$out/orvane"
    echo
    echo "under perf record (the figures of this run are disturbed by it):"
    run_window orvane env XDG_CONFIG_HOME="$out/orvane/config" XDG_DATA_HOME="$out/orvane/data" \
      "$orvane" --size 1024x768
    echo
    echo "shared objects by samples:"
    { perf report -i "$out/orvane.perf.data" --no-children --sort dso --stdio -g none 2>/dev/null || true; } |
      grep -v '^#' | grep '%' | head -n 12 || true
    echo "threads by samples:"
    { perf report -i "$out/orvane.perf.data" --no-children --sort comm --stdio -g none 2>/dev/null || true; } |
      grep -v '^#' | grep '%' | head -n 12 || true
    echo "functions by samples (the renderer's compiled shaders show as [JIT]):"
    { perf report -i "$out/orvane.perf.data" --no-children --sort dso,sym --stdio -g none 2>/dev/null || true; } |
      grep -v '^#' | grep '%' | grep -v '\[JIT\]' | head -n 25 || true
    echo "the main thread's functions by samples in and below them:"
    { perf report -i "$out/orvane.main.perf.data" --children --sort sym --stdio -g none 2>/dev/null ||
        true; } | grep -v '^#' | grep '%' | head -n 40 || true
  fi
fi
