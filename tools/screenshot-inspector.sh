#!/usr/bin/env bash
# Takes a screenshot of the inspector (Ctrl+I) beside the main window under a
# virtual X server: the generated image loaded, field 0 found, so that the
# inspector shows the bytes of field 0's data. Usage:
# screenshot-inspector.sh [OUT.png] (default docs/inspector.png). Needs
# Xvfb, xdotool and imagemagick (tools/setup.sh installs them) and a built tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVANE_BUILD_DIR:-$root/build}
out=${1:-$root/docs/inspector.png}
app=$build/quorvane
[[ -x $app ]] || { echo "screenshot: $app not built (run tools/build.sh)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid='' app_pid=''
cleanup() {
  # Only the processes this script started, by their ids.
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

bash "$root/tools/make-sample-image.sh" "$work/phone.bin"
cat >"$work/infos.ini" <<'INI'
[Field Infos]
0=IMEI of the phone
INI
# The program keeps its documents in the run's folder.
export XDG_STATE_HOME=$work/state

# Xvfb picks a free display itself and tells its number on descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The window reads infos.ini beside its executable: run a copy placed beside one.
cp "$app" "$work/quorvane"
env -u QT_QPA_PLATFORMTHEME QT_QPA_PLATFORM=xcb "$work/quorvane" "$work/phone.bin" >/dev/null 2>&1 &
app_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Quorvane version' | head -n1)
xdotool windowmove --sync "$window" 0 0 2>/dev/null || true
sleep 0.5

# Field 0 into the edit box, Find Field: the editor selects its data bytes,
# and the inspector follows the selection's first byte.
xdotool mousemove --window "$window" 425 197 click --repeat 3 1
xdotool key ctrl+a type 0
xdotool mousemove --window "$window" 476 197 click 1
sleep 0.3
xdotool key ctrl+i
dialog=''
for _ in $(seq 50); do
  dialog=$(xdotool search --onlyvisible --name '^Inspector$' 2>/dev/null | head -n1 || true)
  [[ -n $dialog ]] && break
  sleep 0.1
done
[[ -n $dialog ]] || { echo "screenshot: the inspector did not open" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")" # WIDTH
xdotool windowmove --sync "$dialog" $((WIDTH + 8)) 0 2>/dev/null || true
xdotool mousemove 1270 710
sleep 0.8

# The main window and the inspector beside it, as the screen shows them.
eval "$(xdotool getwindowgeometry --shell "$dialog")" # X, WIDTH, HEIGHT of the dialog
right=$((X + WIDTH))
bottom=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$window")"
((HEIGHT > bottom)) && bottom=$HEIGHT
mkdir -p "$(dirname "$out")"
import -window root -crop "${right}x${bottom}+0+0" +repage "$out"
echo "screenshot: $out"
