# Sourced by the window benchmarks: start_xvfb OUT NAME starts Xvfb with a 1024x768x24 screen on
# a free display, logs to OUT/xvfb.log, and sets xvfb_pid and display (":N"). NAME prefixes the
# message when Xvfb does not start, which ends the script.
start_xvfb() {
  local out=$1 name=$2 dpyfd
  exec {dpyfd}>"$out/display"
  Xvfb -displayfd "$dpyfd" -screen 0 1024x768x24 -nolisten tcp -s 0 -dpms >"$out/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec {dpyfd}>&-
  for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
  [ -s "$out/display" ] || { echo "$name: Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }
  display=":$(head -n1 "$out/display")"
}
