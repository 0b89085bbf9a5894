#!/usr/bin/env bash
# End-to-end run of the real program under a virtual X server, driven with
# real X input (xdotool) the way a user would: open a generated image
# through the Open dialog, find field 251, export all fields, type hex
# digits over the found field, save, edit again and save to the same name
# (which makes the backup), then type, delete, undo and redo and save with
# Ctrl+S; a last edit makes Ctrl+O ask before dropping it. The files written are then compared with bytes
# worked out without the window: the export with quorvane-cli's, the saved
# image with the generated one patched at the address quorvane-cli reports.
# Needs Xvfb and xdotool (tools/setup.sh installs them) and a built tree.
# Usage: e2e.sh [--keep]   (--keep leaves the work folder behind)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVANE_BUILD_DIR:-$root/build}
app=$build/quorvane
cli=$build/quorvane-cli
keep=${1:-}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (run tools/setup.sh)" >&2; exit 1; }
done
[[ -x $app && -x $cli ]] || { echo "e2e: $app or $cli not built (run tools/build.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-e2e.XXXXXX")
# The program keeps its documents and recovery records in the run's folder.
export XDG_STATE_HOME=$work/state
xvfb_pid='' app_pid=''
stop() {
  if [[ -n $1 ]]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
cleanup() {
  # Only the processes this script started, by their ids.
  stop "$app_pid"
  stop "$xvfb_pid"
  if [[ $keep == --keep ]]; then echo "e2e: work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

say() { echo "e2e: $*"; }
fail() {
  echo "e2e: FAILED: $*" >&2
  command -v import >/dev/null && import -window root "$work/failure.png" 2>/dev/null &&
    echo "e2e: screen at the failure: $work/failure.png (kept)" >&2 && keep=--keep
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1; shift
  local tries=$((seconds * 10))
  until "$@" >/dev/null 2>&1; do
    ((--tries > 0)) || return 1
    [[ -z $app_pid ]] || kill -0 "$app_pid" 2>/dev/null || fail "the program ended (log: $(tail -n 3 "$work/app.log"))"
    [[ -z $xvfb_pid ]] || kill -0 "$xvfb_pid" 2>/dev/null || fail "the virtual X server ended ($(tail -n 3 "$work/xvfb.log"))"
    sleep 0.1
  done
}
visible_named() { xdotool search --onlyvisible --name "$1"; }
not_visible_named() { ! xdotool search --onlyvisible --name "$1"; }
two_visible_named() { (($(xdotool search --onlyvisible --name "$1" | wc -l) >= 2)); }

# --- data and expected bytes, without the window ---------------------------
bash "$root/tools/make-sample-image.sh" "$work/phone.bin"
cat >"$work/infos.ini" <<'INI'
[Field Infos]
251=Sample field
INI
"$cli" extract "$work/phone.bin" -o "$work/expected-export.txt"
addr_hex=$("$cli" find "$work/phone.bin" 251 --infos "$work/infos.ini" | sed -n 's/^ADDR: //p' | tr -d '\r')
[[ -n $addr_hex ]] || fail "quorvane-cli found no field 251 in the sample image"
addr=$((16#$addr_hex))
# First save: the two bytes typed over the field's data; second save: one more.
patch() { printf "$2" | dd of="$1" bs=1 seek="$3" conv=notrunc status=none; }
cp "$work/phone.bin" "$work/expected-first.bin"
patch "$work/expected-first.bin" '\x5a\xc3' "$addr"
cp "$work/expected-first.bin" "$work/expected-second.bin"
patch "$work/expected-second.bin" '\xf0' $((addr + 2))
# Third save: one more byte typed, both digits differing from the byte's
# own (so each is an edit to undo), and the byte after it removed.
old=$(od -An -tu1 -j $((addr + 3)) -N1 "$work/expected-second.bin" | tr -d ' ')
typed=$(printf '%x%x' $((((old >> 4) + 1) % 16)) $((((old & 15) + 1) % 16)))
cp "$work/expected-second.bin" "$work/typed-third.bin"
patch "$work/typed-third.bin" "\\x$typed" $((addr + 3))
{ head -c $((addr + 4)) "$work/typed-third.bin"; tail -c +$((addr + 6)) "$work/typed-third.bin"; } >"$work/expected-third.bin"

# --- a display of our own -------------------------------------------------
# Xvfb picks a free display number itself and tells it on descriptor 3:
# no race with other servers starting at the same time.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || fail "the virtual X server did not start ($(tail -n 3 "$work/xvfb.log"))"
export DISPLAY=":$(head -n1 "$work/display")"
wait_for 10 xdotool getdisplaygeometry || fail "display $DISPLAY does not answer"
say "display $DISPLAY"

# --- the program ----------------------------------------------------------
# infos.ini is read beside the executable: run a copy placed beside one.
# Qt's own dialogs, whatever desktop settings the environment carries.
cp "$app" "$work/quorvane"
env -u QT_QPA_PLATFORMTHEME QT_QPA_PLATFORM=xcb "$work/quorvane" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 20 visible_named '^Quorvane version' || fail "the main window did not appear"
window=$(xdotool search --onlyvisible --name '^Quorvane version' | head -n1)
sleep 0.3

# Window-relative positions of the controls, from the window's layout.
click() { xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"; }
click_open() { click 43 197; }
click_save() { click 123 197; }
click_extract() { click 235 197; }
click_find() { click 476 197; }
click_edit_box() { click 425 197; }

# Answers a file dialog titled $1 with the path $2.
answer_file_dialog() {
  wait_for 10 visible_named "$1" || fail "no dialog \"$1\""
  local dialog
  dialog=$(xdotool search --onlyvisible --name "$1" | head -n1)
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.2
  # The file name box has the focus; anything in it is replaced.
  xdotool key ctrl+a
  xdotool type --delay 5 "$2"
  xdotool key Return
}
wait_dialog_gone() { wait_for 10 not_visible_named "$1" || fail "dialog \"$1\" did not close"; }

say "open $work/phone.bin through the Open dialog"
click_open
answer_file_dialog '^Open$' "$work/phone.bin"
wait_dialog_gone '^Open$'

say "find field 251"
click_edit_box
xdotool key ctrl+a
xdotool type --delay 5 251
click_find
sleep 0.3

say "export through the Extract dialog"
click_extract
answer_file_dialog '^Save As$' "$work/export.txt"
wait_dialog_gone '^Save As$'
wait_for 10 test -s "$work/export.txt" || fail "no export file"
cmp "$work/export.txt" "$work/expected-export.txt" || fail "the export differs from quorvane-cli's"

say "type hex digits over the found field"
# Tab from the edit box gives the editor the focus; its cursor is on the
# field's first data byte, where Find Field put it.
click_edit_box
xdotool key Tab
sleep 0.2
xdotool type --delay 20 5ac3
sleep 0.2

say "save"
click_save
answer_file_dialog '^Save As$' "$work/saved.bin"
wait_dialog_gone '^Save As$'
wait_for 10 test -s "$work/saved.bin" || fail "no saved file"
cmp "$work/saved.bin" "$work/expected-first.bin" || fail "the saved image differs from the expected bytes"

say "edit again and save to the same name: a backup"
click_edit_box
xdotool key Tab
sleep 0.2
xdotool type --delay 20 f0
sleep 0.2
click_save
answer_file_dialog '^Save As$' "$work/saved.bin"
# The dialog asks before replacing the file, in a box with its own title.
wait_for 10 two_visible_named '^Save As$' || fail "no question before replacing the file"
sleep 0.2
xdotool key alt+y
wait_dialog_gone '^Save As$'
wait_for 10 test -s "$work/saved.bak" || fail "no backup"
cmp "$work/saved.bak" "$work/expected-first.bin" || fail "the backup does not hold the first save"
wait_for 10 cmp -s "$work/saved.bin" "$work/expected-second.bin" || fail "the second save differs from the expected bytes"

say "type, delete, undo and redo, then save with Ctrl+S"
# The cursor stands after the last byte typed.
click_edit_box
xdotool key Tab
sleep 0.2
xdotool type --delay 20 "$typed"
xdotool key ctrl+Delete # the byte after the one typed
sleep 0.1
for key in ctrl+z ctrl+z ctrl+z; do xdotool key "$key"; done # the delete and both digits
sleep 0.2
xdotool key ctrl+s
answer_file_dialog '^Save As$' "$work/undone.bin"
wait_dialog_gone '^Save As$'
wait_for 10 cmp -s "$work/undone.bin" "$work/expected-second.bin" || fail "undo did not bring back the bytes of the second save"
for key in ctrl+y ctrl+shift+z ctrl+y; do xdotool key "$key"; done # both digits and the delete again
sleep 0.3
# Without a window manager the window is not made active again when the
# dialog closes; a click does that, as it would for a user.
click_edit_box
xdotool key ctrl+s
answer_file_dialog '^Save As$' "$work/third.bin"
wait_dialog_gone '^Save As$'
wait_for 10 cmp -s "$work/third.bin" "$work/expected-third.bin" || fail "redo did not give the typed and deleted bytes"

say "an unsaved edit: Ctrl+O asks first, and Escape (Cancel) keeps everything"
click_edit_box
xdotool key Tab
sleep 0.2
xdotool type --delay 20 5aa5
sleep 0.2
xdotool key ctrl+o
wait_for 10 visible_named '^Quorvane$' || fail "no question before Open replaced the edited document"
sleep 0.2
xdotool key Escape
wait_for 10 not_visible_named '^Quorvane$' || fail "the question did not close"
sleep 0.5
not_visible_named '^Open$' || fail "Open went on after Cancel"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
say "passed: export, saved images and backup hold the expected bytes; undo, redo and the unsaved-changes question work in the window"
