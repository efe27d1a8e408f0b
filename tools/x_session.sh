#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb, 1280x1024) under a window
# manager (openbox), as an office desktop shows the program; the display and
# the window manager end with the command, and its exit status is the
# command's. Xvfb picks a free display number itself (-displayfd), so runs
# side by side never share one.
#   tools/x_session.sh build/bench/lookup_interaction [benchmark flags]
#   (ctest runs the tables that need a real X server through it: app_x_routes)
set -euo pipefail
for p in Xvfb openbox xdotool xprop; do
  command -v "$p" >/dev/null || { echo "$p is missing: tools/deps.sh installs it." >&2; exit 1; }
done
dir=$(mktemp -d)
pids=()
cleanup() {
  # The window manager first, then the display.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$dir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
pids+=($!)
# Up to 30 s: a loaded machine starts it slowly.
for _ in $(seq 300); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || { cat "$dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$dir/display")"
openbox --sm-disable >"$dir/openbox.log" 2>&1 &
pids+=($!)
# The window manager has taken the display once it names itself on the root
# window; up to 60 s (a loaded machine starts it slowly), never without it.
wm=
for _ in $(seq 600); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { wm=1; break; }
  sleep 0.1
done
[ -n "$wm" ] || { echo "openbox did not take the display:" >&2; cat "$dir/openbox.log" >&2; exit 1; }
"$@"
