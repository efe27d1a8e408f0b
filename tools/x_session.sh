#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb, 1280x1024) under a window
# manager (openbox), as an office desktop shows the program; the display and
# the window manager end with the command, and its exit status is the
# command's. Xvfb picks a free display number itself (-displayfd), so runs
# side by side never share one.
#   tools/x_session.sh build/bench/lookup_interaction [benchmark flags]
#   (ctest runs the tables that need a real X server through it: app_x_routes)
set -euo pipefail
for p in Xvfb openbox xdotool; do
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
# A display and its window manager; false (their logs kept) when either did
# not come up: the caller tries again on a fresh display.
start_session() {
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  pids+=($!)
  local xvfb=$!
  # Up to 30 s: a loaded machine starts it slowly.
  for _ in $(seq 300); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] && kill -0 "$xvfb" 2>/dev/null || return 1
  export DISPLAY=":$(cat "$dir/display")"
  # The window manager runs its startup command once it has taken the
  # display and gone over the windows already on it, right before it
  # handles what comes: a window shown before then (while it names itself
  # on the root window but is still starting) can be found half mapped and
  # given up, never managed, never shown, never focused.
  local running="$dir/wm-running"
  openbox --sm-disable --startup "touch '${running//\'/\'\\\'\'}'" >"$dir/openbox.log" 2>&1 &
  pids+=($!)
  local wm=$!
  # Up to 60 s (a loaded machine starts it slowly), never without it. A
  # window manager that ended (the display not reached) is no reason to
  # wait on.
  for _ in $(seq 600); do
    [ -e "$running" ] && return 0
    kill -0 "$wm" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
ok=
for attempt in 1 2 3; do
  if start_session; then ok=1; break; fi
  echo "x_session: attempt $attempt found no display with its window manager" >&2
  cat "$dir/xvfb.log" "$dir/openbox.log" >&2 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  pids=()
done
[ -n "$ok" ] || { echo "openbox did not take the display" >&2; exit 1; }
"$@"
