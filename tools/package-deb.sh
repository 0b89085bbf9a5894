#!/usr/bin/env bash
# Builds the Debian package (CPack) from a release build in build-release/
# (or $QUORVANE_RELEASE_DIR) and checks it the way a user's machine would
# meet it: unpacked into a throw-away root, the installed quorvane-cli and
# quorvane are run from there (--version, a find with the installed sample
# infos.ini, the window under Xvfb with a file to open). Leaves the .deb in
# the build folder and nothing else behind. Takes about two minutes from a
# cold cache on two cores, seconds when the release build is current.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVANE_RELEASE_DIR:-$root/build-release}
say() { echo "package: $*"; }
fail() { echo "package: FAILED: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-package.XXXXXX")
xvfb_pid= app_pid=
cleanup() {
  # The window first, so it closes through its own event loop while its
  # display still lives.
  [[ -n $app_pid ]] && { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; }
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# --- build and package ----------------------------------------------------
QUORVANE_BUILD_DIR=$build QUORVANE_BUILD_TYPE=Release QUORVANE_TARGETS="quorvane quorvane-cli" \
  bash "$root/tools/build.sh" -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DQUORVANE_BENCH=OFF
rm -f "$build"/quorvane_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$build"/quorvane_*.deb)
say "built $deb"
depends=$(dpkg-deb -f "$deb" Depends)
say "depends: $depends"
[[ $depends == *libqt6widgets6* ]] || fail "the package does not depend on the Qt widgets library"
[[ $(dpkg-deb -f "$deb" Version) == 0.03 ]] || fail "package version is not 0.03"

# --- unpack into a throw-away root ----------------------------------------
dest=$work/root
dpkg -x "$deb" "$dest"
for f in usr/bin/quorvane usr/bin/quorvane-cli usr/share/applications/quorvane.desktop \
  usr/share/icons/hicolor/scalable/apps/quorvane.svg usr/share/icons/hicolor/48x48/apps/quorvane.png \
  usr/share/man/man1/quorvane.1 usr/share/man/man1/quorvane-cli.1 usr/share/quorvane/infos.ini \
  usr/share/doc/quorvane/copyright; do
  [[ -e $dest/$f ]] || fail "$f is not in the package"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$dest/usr/share/applications/quorvane.desktop" || fail "desktop file"
fi
man -l "$dest/usr/share/man/man1/quorvane-cli.1" >/dev/null 2>&1 || command -v man >/dev/null ||
  say "man is not installed; man pages not rendered"

# --- the installed programs -----------------------------------------------
cli=$dest/usr/bin/quorvane-cli
app=$dest/usr/bin/quorvane
export XDG_CONFIG_HOME=$work/config
[[ $("$cli" --version) == "quorvane-cli 0.03" ]] || fail "quorvane-cli --version"
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$app" --version) == "quorvane 0.03" ]] ||
  fail "quorvane --version (it must answer without a display)"
bash "$root/tools/make-sample-image.sh" "$work/phone.bin"
report=$("$cli" find "$work/phone.bin" 0 --infos "$dest/usr/share/quorvane/infos.ini")
expected=$'Field: 0\nIMEI of the phone\nADDR: 0104\nLEN : 09\nDATA: 083A21436587092143\nIMEI: 312345678901234'
[[ $report == "$expected" ]] || fail "find 0 with the installed infos.ini printed: $report"
say "quorvane-cli: --version, find 0 with the installed descriptions"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  say "Xvfb or xdotool is not installed; the window is not tried"
  exit 0
fi
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.2; done
[[ -s $work/display ]] || fail "the virtual X server did not start"
export DISPLAY=":$(head -n1 "$work/display")"
# Its documents go to the throw-away folder, not the user's state folder.
mkdir -p "$work/state"
env -u QT_QPA_PLATFORMTHEME QT_QPA_PLATFORM=xcb XDG_STATE_HOME="$work/state" TMPDIR="$work" \
  "$app" "$work/phone.bin" >"$work/app.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Quorvane version 0.03  by Telmiro$' 2>/dev/null | head -n1) && [[ -n $window ]] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
[[ -n $window ]] || fail "the installed window did not appear ($(tail -n 3 "$work/app.log"))"
# An error box would be a second window of the program.
sleep 0.5
(($(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l) == 1)) ||
  fail "the window showed a message on opening the sample image"
say "quorvane: the installed window opened the sample image under Xvfb"
say "all checks passed"
