#!/usr/bin/env bash
# Takes a screenshot of the main window under a virtual X server: a generated
# image loaded and field 0 found. Usage: screenshot.sh [OUT.png]
# (default docs/main_window.png). Needs xvfb, xdotool and imagemagick
# (tools/setup.sh installs them) and a built tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVANE_BUILD_DIR:-$root/build}
out=${1:-$root/docs/main_window.png}
app=$build/quorvane
[[ -x $app ]] || { echo "screenshot: $app not built (run tools/build.sh)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

bash "$root/tools/make-sample-image.sh" "$work/phone.bin"
cat > "$work/infos.ini" <<'INI'
[Field Infos]
0=IMEI of the phone
INI

# The first free display from :90 up.
display=90
while [[ -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# The window reads infos.ini beside its executable: run a copy placed beside one.
cp "$app" "$work/quorvane"
"$work/quorvane" "$work/phone.bin" >/dev/null 2>&1 &
app_pid=$!
window=$(xdotool search --sync --onlyvisible --name 'Quorvane version' | head -n1)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y

# Field 0 into the edit box (at 400,185 in the window), then Find Field.
xdotool mousemove $((X + 425)) $((Y + 197)) click --repeat 3 1
xdotool key ctrl+a type 0
xdotool mousemove $((X + 476)) $((Y + 197)) click 1
xdotool mousemove $((X + 600)) $((Y + 600))
sleep 0.5

mkdir -p "$(dirname "$out")"
# Taken from the screen, not from the window alone: that shows what the
# user sees, scroll bars over the editor included.
eval "$(xdotool getwindowgeometry --shell "$window")" # WIDTH, HEIGHT
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "screenshot: $out"
