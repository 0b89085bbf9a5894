#!/usr/bin/env bash
# Takes a screenshot of the hex editor control on the generated demo image, in
# a real window under Xvfb, into docs/hex-editor.png (or the path given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/hex-editor.png}
build=${QUORVANE_BUILD_DIR:-$root/build}
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QUORVANE_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" --target quorvane-editor-demo >/dev/null
mkdir -p "$(dirname "$out")"

# Xvfb picks a free display itself and tells its number.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$displayfile"
}
trap cleanup EXIT
for _ in $(seq 50); do [[ -s $displayfile ]] && break; sleep 0.1; done
[[ -s $displayfile ]] || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
display=:$(head -n1 "$displayfile")
export DISPLAY=$display

QT_QPA_PLATFORM=xcb "$build/quorvane-editor-demo" &
app=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --sync --limit 1 --name '^THexEditor$' 2>/dev/null || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "screenshot: the demo window did not appear" >&2; exit 1; }
# No window manager runs: give the window the input focus directly, so that
# the caret and the twin-cell frame show.
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 2 # focus gained, caret made, window painted
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "screenshot: $out"
