#!/usr/bin/env bash
# End-to-end run of the real program under a virtual X server, driven with
# real X input (xdotool) the way a user would: open a generated image
# through the Open dialog, find field 251, export all fields (the dialog
# proposing phone.TXT), type hex digits over the found field, save, edit
# again and save to the same name (which makes the backup), then type,
# delete, undo (the typed digits with one Ctrl+Z) and redo and save with
# Ctrl+S; go to an offset (Ctrl+G) and type there, find a byte pattern
# (Ctrl+F) and take field 251 from the list of fields (Ctrl+L), reading the
# status bar and the memo through X selections; the inspector (Ctrl+I)
# follows Go to onto field 0 and its rows, copied, are compared with
# quorvane-cli inspect's; Compare (Ctrl+K) with a changed copy lists
# quorvane-cli diff's rows and F6 steps through the changed bytes; the
# field's bytes are copied (Ctrl+C), pasted at another offset (Ctrl+V),
# typed over and the typing undone with one Ctrl+Z; F1 lists the keys; a
# last edit makes Ctrl+O ask before dropping it; then a 1.5 GiB image is
# opened, typed into and saved while its copy is still filling behind the
# view.
# The files written are then compared with bytes worked out without the
# window: the export with quorvane-cli's, the saved image with the
# generated one patched at the address quorvane-cli reports.
# Needs Xvfb, xdotool and xclip (tools/setup.sh installs them) and a built tree.
# Usage: e2e.sh [--keep]   (--keep leaves the work folder behind)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVANE_BUILD_DIR:-$root/build}
app=$build/quorvane
cli=$build/quorvane-cli
keep=${1:-}
for tool in Xvfb xdotool xclip; do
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
# Without a window manager the window takes the keyboard only once it has
# handled the click; keys typed before then are lost, so they wait for it.
window_has_keyboard() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]]; }
# On a loaded machine a click may come before the window is ready for it;
# it is clicked again before giving up.
click_edit_box() {
  local tries
  for tries in 1 2 3; do
    click 425 197
    wait_for 5 window_has_keyboard && return 0
  done
  fail "the window did not take the keyboard after a click"
}
status_y=485

# Waits for the file dialog titled $1 and gives it the keyboard; its file
# name box has the focus.
focus_file_dialog() {
  wait_for 20 visible_named "$1" || fail "no dialog \"$1\""
  local dialog
  dialog=$(xdotool search --onlyvisible --name "$1" | head -n1)
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.2
}
# The name a file dialog titled $1 proposes, copied from its name box.
file_dialog_name() {
  focus_file_dialog "$1"
  xdotool key ctrl+a ctrl+c
  sleep 0.2
  xclip -o -selection clipboard 2>/dev/null
}
# Answers a file dialog titled $1 with the path $2.
answer_file_dialog() {
  focus_file_dialog "$1"
  # Anything in the name box is replaced.
  xdotool key ctrl+a
  xdotool type --delay 5 "$2"
  xdotool key Return
}
# Presses the window shortcut $1 and waits for the dialog titled $2. On a
# loaded machine the window may not yet count itself active when the keys
# arrive (nothing but a click activates it without a window manager), and
# the shortcut is then ignored; it is pressed once more after a click.
shortcut_opens() {
  xdotool key "$1"
  wait_for 3 visible_named "$2" && return 0
  say "($1 was not taken; clicked the window and pressed it again)"
  click_edit_box
  sleep 0.3
  xdotool key "$1"
  wait_for 10 visible_named "$2"
}
wait_dialog_gone() { wait_for 10 not_visible_named "$1" || fail "dialog \"$1\" did not close"; }
# Gives the keyboard to the window titled $1 (there is no window manager).
activate_named() {
  local dialog
  dialog=$(xdotool search --onlyvisible --name "$1" | head -n1)
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.2
}
# The number in status bar panel $1 (2: cursor address, 3: selection size),
# selected with a double click as a user would to copy it.
status_panel() {
  local x
  case $1 in 2) x=370 ;; 3) x=460 ;; esac
  # A double click: the number is one word.
  xdotool mousemove --window "$window" "$x" "$status_y" click --repeat 2 --delay 80 1
  sleep 0.2
  xclip -o -selection primary 2>/dev/null
}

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
proposed=$(file_dialog_name '^Save As$')
[[ $proposed == phone.TXT ]] || fail "Extract proposed \"$proposed\", not phone.TXT"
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
# The delete, then both digits at once: they were typed one after the other.
for key in ctrl+z ctrl+z; do xdotool key "$key"; done
sleep 0.2
xdotool key ctrl+s
answer_file_dialog '^Save As$' "$work/undone.bin"
wait_dialog_gone '^Save As$'
wait_for 10 cmp -s "$work/undone.bin" "$work/expected-second.bin" || fail "undo did not bring back the bytes of the second save"
for key in ctrl+y ctrl+shift+z; do xdotool key "$key"; done # both digits and the delete again
sleep 0.3
# Without a window manager the window is not made active again when the
# dialog closes; a click does that, as it would for a user.
click_edit_box
xdotool key ctrl+s
answer_file_dialog '^Save As$' "$work/third.bin"
wait_dialog_gone '^Save As$'
wait_for 10 cmp -s "$work/third.bin" "$work/expected-third.bin" || fail "redo did not give the typed and deleted bytes"

say "go to an offset with Ctrl+G and type there"
click_edit_box
xdotool key Tab
sleep 0.2
shortcut_opens ctrl+g '^Go to offset$' || fail "no Go to dialog"
activate_named '^Go to offset$'
xdotool type --delay 5 '$20'
xdotool key Return
wait_dialog_gone '^Go to offset$'
[[ $(status_panel 2) == 0x0020 ]] || fail "the status bar shows $(status_panel 2), not the address 0x0020"
click_edit_box
xdotool key Tab # the cursor stays where Go to put it
sleep 0.2
xdotool type --delay 20 77
cp "$work/expected-third.bin" "$work/expected-nav.bin"
patch "$work/expected-nav.bin" '\x77' $((0x20))

say "find bytes with Ctrl+F"
# Where the pattern is after the cursor (0x21 after typing), worked out
# without the window.
found=$(perl -0777 -ne 'pos($_) = 0x21; print $-[0] if /\x03\x04.\x06/sg' "$work/expected-nav.bin")
[[ -n $found ]] || fail "the sample image does not hold the pattern"
found_hex=$(printf '0x%04X' "$found")
shortcut_opens ctrl+f '^Find$' || fail "no Find dialog"
activate_named '^Find$'
xdotool type --delay 5 '03 04 ?? 06'
xdotool key Return
sleep 0.3
xdotool key Escape
wait_dialog_gone '^Find$'
[[ $(status_panel 2) == "$found_hex" ]] || fail "Find put the cursor on $(status_panel 2), not on $found_hex"
[[ $(status_panel 3) == 0x0004 ]] || fail "Find selected $(status_panel 3) bytes, not 4"

say "list the fields with Ctrl+L and take field 251 from the list"
click_edit_box
xdotool key ctrl+a
xdotool type --delay 5 0 # the memo shows field 0 before the row is taken
click_find
sleep 0.3
shortcut_opens ctrl+l '^Fields$' || fail "no Fields dialog"
activate_named '^Fields$'
xdotool type --delay 5 251
xdotool key Return
sleep 0.3
xdotool key Escape
wait_dialog_gone '^Fields$'
# The memo, copied as a user would, against quorvane-cli's report of field 251.
click 200 80
xdotool key ctrl+a ctrl+c
sleep 0.2
xclip -o -selection clipboard >"$work/memo.txt" 2>/dev/null || fail "nothing could be copied from the memo"
"$cli" find "$work/phone.bin" 251 --infos "$work/infos.ini" | tr -d '\r' >"$work/expected-memo.txt"
# (Compared without the line end after the last line, which the memo lacks.)
[[ $(tr -d '\r' <"$work/memo.txt") == "$(cat "$work/expected-memo.txt")" ]] ||
  fail "the memo after the field list's row is not the report of field 251 ($(head -c 200 "$work/memo.txt"))"

say "inspect field 0 with Ctrl+I after Go to moved the cursor there"
click_edit_box
xdotool key Tab
sleep 0.2
shortcut_opens ctrl+i '^Inspector$' || fail "no Inspector dialog"
# The inspector leaves the keyboard with the window, so Go to comes next.
shortcut_opens ctrl+g '^Go to offset$' || fail "no Go to dialog beside the inspector"
activate_named '^Go to offset$'
xdotool type --delay 5 '$104'
xdotool key Return
wait_dialog_gone '^Go to offset$'
# Every row copied as a user would (Copy all), against quorvane-cli's rows
# for the same offset: the bytes there are as the file holds them.
activate_named '^Inspector$'
xdotool key alt+c
sleep 0.3
xclip -o -selection clipboard >"$work/inspector.txt" 2>/dev/null || fail "nothing could be copied from the inspector"
row() { sed -n "s/^$1\t//p" "$work/inspector.txt"; }
cli_row() { "$cli" inspect "$work/phone.bin" '$104' | sed -n "s/^$1  *//p"; }
[[ $(row Offset) == '0x0104 (260)' ]] || fail "the inspector shows offset $(row Offset), not 0x0104 (260)"
[[ -n $(cli_row 'IMEI (field 0)') && $(row 'IMEI (field 0)') == "$(cli_row 'IMEI (field 0)')" ]] ||
  fail "the inspector's IMEI is \"$(row 'IMEI (field 0)')\", quorvane-cli's \"$(cli_row 'IMEI (field 0)')\""
[[ $(row Int32) == "$(cli_row 'Int32 LE')" ]] || fail "the inspector's Int32 is $(row Int32), not $(cli_row 'Int32 LE')"
xdotool key Escape
wait_dialog_gone '^Inspector$'

say "save what Go to typed"
click_edit_box
xdotool key ctrl+s
answer_file_dialog '^Save As$' "$work/nav.bin"
wait_dialog_gone '^Save As$'
wait_for 10 cmp -s "$work/nav.bin" "$work/expected-nav.bin" || fail "the byte typed after Go to is not at 0x20"

say "compare with a changed copy (Ctrl+K) and step through it with F6"
# Three bytes changed, worked out without the window: in the filler, in field
# 251's data and far after it. The document now holds what nav.bin holds;
# the cursor stands at 0x104, where Go to put it for the inspector.
cp "$work/nav.bin" "$work/changed.bin"
for at in $((0x300)) $((addr + 1)) $((0x8000)); do
  byte=$(od -An -tu1 -j "$at" -N1 "$work/nav.bin" | tr -d ' ')
  patch "$work/changed.bin" "\\x$(printf '%02x' $((byte ^ 0xff)))" "$at"
done
[[ $(cmp -l "$work/nav.bin" "$work/changed.bin" | wc -l) == 3 ]] || fail "the changed copy does not differ in three bytes"
click_edit_box
xdotool key Tab
sleep 0.2
shortcut_opens ctrl+k '^Open$' || fail "no file question for Ctrl+K"
answer_file_dialog '^Open$' "$work/changed.bin"
wait_dialog_gone '^Open$'
wait_for 10 visible_named '^Compare$' || fail "no Compare dialog"
# Its rows, copied as a user would (Copy all), against quorvane-cli diff.
activate_named '^Compare$'
xdotool key alt+c
sleep 0.3
xclip -o -selection clipboard >"$work/compare.txt" 2>/dev/null || fail "nothing could be copied from the Compare dialog"
"$cli" diff "$work/nav.bin" "$work/changed.bin" >"$work/expected-compare.txt" || true
[[ -s $work/expected-compare.txt ]] || fail "quorvane-cli diff finds no field difference in the changed copy"
cmp -s "$work/compare.txt" "$work/expected-compare.txt" ||
  fail "the Compare dialog's rows are not quorvane-cli diff's ($(head -c 200 "$work/compare.txt"))"
for expected in 0x0300 0x$(printf '%04X' $((addr + 1))) 0x8000 0x0300; do
  xdotool key F6
  sleep 0.3
  [[ $(status_panel 2) == "$expected" ]] || fail "F6 put the cursor on $(status_panel 2), not on $expected"
  [[ $(status_panel 3) == 0x0001 ]] || fail "F6 selected $(status_panel 3) bytes, not 1"
done
xdotool key shift+F6
sleep 0.3
[[ $(status_panel 2) == 0x8000 ]] || fail "Shift+F6 put the cursor on $(status_panel 2), not on 0x8000"
activate_named '^Compare$'
xdotool key Escape
wait_dialog_gone '^Compare$'

say "copy field 251's bytes, paste them at \$40, type over them and undo the typing with one Ctrl+Z"
click_edit_box
xdotool key ctrl+a
xdotool type --delay 5 251
click_find # selects the field's data bytes, the cursor on the first
sleep 0.3
click_edit_box
xdotool key Tab
sleep 0.2
xdotool key ctrl+c
sleep 0.3
field_hex=$(od -An -tx1 -j "$addr" -N3 "$work/expected-nav.bin" | tr -s ' ' | sed 's/^ //; s/ $//' | tr a-f A-F)
copied=$(xclip -o -selection clipboard 2>/dev/null)
[[ $copied == "$field_hex" ]] || fail "Ctrl+C copied \"$copied\", not the field's bytes \"$field_hex\""
shortcut_opens ctrl+g '^Go to offset$' || fail "no Go to dialog"
activate_named '^Go to offset$'
xdotool type --delay 5 '$40'
xdotool key Return
wait_dialog_gone '^Go to offset$'
click_edit_box
xdotool key Tab # the cursor stays where Go to put it
sleep 0.2
xdotool key ctrl+v
sleep 0.2
# Four digits over the two bytes after the pasted ones, each differing from
# the digit there, then one Ctrl+Z for all four.
run=$(od -An -tu1 -j $((0x43)) -N2 "$work/expected-nav.bin" |
  awk '{ for (i = 1; i <= 2; i++) printf "%x%x", (int($i / 16) + 1) % 16, ($i % 16 + 1) % 16 }')
xdotool type --delay 20 "$run"
sleep 0.1
xdotool key ctrl+z
sleep 0.2
xdotool key ctrl+s
answer_file_dialog '^Save As$' "$work/pasted.bin"
wait_dialog_gone '^Save As$'
cp "$work/expected-nav.bin" "$work/expected-pasted.bin"
patch "$work/expected-pasted.bin" "$(printf '\\x%s' $field_hex)" $((0x40))
wait_for 10 cmp -s "$work/pasted.bin" "$work/expected-pasted.bin" ||
  fail "the pasted image differs: the paste or one Ctrl+Z for the typed run went wrong"

say "F1 lists the keyboard commands"
click_edit_box
shortcut_opens F1 '^Keyboard commands$' || fail "F1 showed no list of keyboard commands"
activate_named '^Keyboard commands$'
xdotool key Escape
wait_dialog_gone '^Keyboard commands$'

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

say "a large image: open it, type and save before its copy has filled"
# Saved first, so that Open asks nothing.
click_edit_box
xdotool key ctrl+s
answer_file_dialog '^Save As$' "$work/kept.bin"
wait_dialog_gone '^Save As$'
# 1.5 GiB written past the page cache, so the copy behind the view reads
# it from the disk and takes a while; every 4 KiB block differs.
large=$work/large.bin
perl -e 'for my $i (0 .. 393215) { print pack("N", $i) x 1024 }' |
  dd of="$large" bs=4M iflag=fullblock oflag=direct status=none
cp --reflink=never "$large" "$work/expected-large.bin"
patch "$work/expected-large.bin" '\xa5' 0
sync
documents=$XDG_STATE_HOME/quorvane/documents
named_documents() { find "$documents" -maxdepth 1 -name '*.QHTF' 2>/dev/null | wc -l; }
click_edit_box
xdotool key ctrl+o
answer_file_dialog '^Open$' "$large"
wait_dialog_gone '^Open$'
click_edit_box
xdotool key Tab
# The document is named in its folder only once its copy is whole.
filling=$(named_documents)
xdotool type --delay 20 a5
sleep 0.2
[[ $(xdotool search --onlyvisible --name '^Quorvane$' | wc -l) -eq 0 ]] || fail "a box came up on opening a large image"
xdotool key ctrl+s
answer_file_dialog '^Save As$' "$work/large-saved.bin"
wait_dialog_gone '^Save As$'
wait_for 60 cmp -s "$work/large-saved.bin" "$work/expected-large.bin" || fail "the large image saved is not the one typed into"
# A fast disk may finish the copy before the first key arrives: the bytes
# are checked all the same, and the window tests type into a copy still
# filling without depending on the disk's speed.
((filling == 0)) || say "(the copy had filled before the first key: typed into a whole document)"
rm -f "$large" "$work/expected-large.bin" "$work/large-saved.bin"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
say "passed: export, saved images and backup hold the expected bytes; undo, redo, Go to, Find, the field list, the inspector, the comparison, copy and paste, F1 and the unsaved-changes question work in the window; a large image typed into and saved before its copy had filled"
