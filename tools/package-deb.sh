#!/usr/bin/env bash
# Builds the Debian package (CPack) from a release build in build-release/
# (or $QUORVANE_RELEASE_DIR) with Debian's hardening flags and checks it as
# Debian would and the way a user's machine would meet it: lintian
# --pedantic with no error or warning, appstreamcli on the metainfo, then
# unpacked into a throw-away root: the MIME type and the desktop file as a
# desktop would read them (Quorvane is offered for .bin files and is not the
# default program of application/octet-stream), and the installed
# quorvane-cli and quorvane run from there (--version, a find with the
# installed sample infos.ini, the window under Xvfb with a file to open).
# Installs the checkers it needs through tools/setup.sh. Leaves the .deb in
# the build folder and nothing else behind. Takes about 2.5 minutes from a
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
  # (The window ends by the signal, a status that is not a failure here.)
  if [[ -n $app_pid ]]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

bash "$root/tools/setup.sh" lintian appstream desktop-file-utils xdg-utils shared-mime-info libglib2.0-bin man-db

# --- build and package ----------------------------------------------------
# The flags a Debian package is built with, all hardening on: stack
# protector, _FORTIFY_SOURCE, relro and immediate binding (PIE is the
# compiler's default). Paths in the programs are made relative to the tree.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
QUORVANE_BUILD_DIR=$build QUORVANE_BUILD_TYPE=Release QUORVANE_TARGETS="quorvane quorvane-cli" \
  bash "$root/tools/build.sh" -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DQUORVANE_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
rm -f "$build"/quorvane_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$build"/quorvane_*.deb)
say "built $deb"
depends=$(dpkg-deb -f "$deb" Depends)
say "depends: $depends"
[[ $depends == *libqt6widgets6* ]] || fail "the package does not depend on the Qt widgets library"
[[ $(dpkg-deb -f "$deb" Version) == 0.03 ]] || fail "package version is not 0.03"

# --- as Debian checks it ----------------------------------------------------
# Errors and warnings fail; pedantic and informational tags are shown.
lintian --pedantic --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
sed 's/^/lintian: /' "$work/lintian.log"
! grep -qE '^[EW]: ' "$work/lintian.log" || fail "lintian reports errors or warnings"
say "lintian --pedantic: no error, no warning"

# --- unpack into a throw-away root ----------------------------------------
dest=$work/root
dpkg -x "$deb" "$dest"
for f in usr/bin/quorvane usr/bin/quorvane-cli usr/share/applications/quorvane.desktop \
  usr/share/icons/hicolor/scalable/apps/quorvane.svg usr/share/icons/hicolor/48x48/apps/quorvane.png \
  usr/share/man/man1/quorvane.1.gz usr/share/man/man1/quorvane-cli.1.gz usr/share/quorvane/infos.ini \
  usr/share/doc/quorvane/copyright usr/share/doc/quorvane/changelog.gz usr/share/mime/packages/quorvane.xml \
  usr/share/metainfo/invalid.telmiro.quorvane.metainfo.xml; do
  [[ -e $dest/$f ]] || fail "$f is not in the package"
done
# The hardening flags reached the programs, and the C++ library is shared.
for program in quorvane quorvane-cli; do
  f=$dest/usr/bin/$program
  [[ $(readelf -hW "$f") == *"DYN (Position-Independent Executable file)"* ]] || fail "$program is not PIE"
  readelf -lW "$f" | grep -q GNU_RELRO || fail "$program has no relro"
  readelf -dW "$f" | grep -q 'FLAGS.*BIND_NOW' || fail "$program is not bound at load (bindnow)"
  readelf -dW "$f" | grep -q 'NEEDED.*libstdc++\.so\.6' || fail "$program does not link the shared libstdc++"
  syms=$(readelf --dyn-syms -W "$f")
  grep -q __stack_chk_fail <<<"$syms" || fail "$program has no stack protector"
  grep -qE '__[a-z]+_chk' <<<"$syms" || fail "$program calls no fortified function"
done
say "both programs: PIE, relro, bindnow, stack protector, fortified calls, shared libstdc++"
desktop-file-validate "$dest/usr/share/applications/quorvane.desktop" || fail "desktop file"
appstreamcli validate --no-net --pedantic "$dest/usr/share/metainfo/invalid.telmiro.quorvane.metainfo.xml" ||
  fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$dest" || fail "appstreamcli validate-tree"
for page in quorvane quorvane-cli; do
  [[ -z $(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$dest/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null) ]] ||
    fail "man reports problems in $page.1"
done
say "desktop file, metainfo and man pages are valid"

# --- the MIME type as a desktop reads it ------------------------------------
# A copy of the system's MIME packages with the package's one added, and the
# package's desktop file, each with the cache that the package's triggers build on
# a real system; no user or system choice of default programs interferes.
xdg=$work/xdg
mkdir -p "$xdg/data/mime/packages" "$xdg/data/applications" "$xdg/home" "$xdg/config" "$xdg/config-dirs"
cp /usr/share/mime/packages/*.xml "$dest/usr/share/mime/packages/quorvane.xml" "$xdg/data/mime/packages/"
cp "$dest/usr/share/applications/quorvane.desktop" "$xdg/data/applications/"
in_xdg() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID \
    XDG_DATA_HOME="$xdg/home" XDG_DATA_DIRS="$xdg/data" XDG_CONFIG_HOME="$xdg/config" \
    XDG_CONFIG_DIRS="$xdg/config-dirs" HOME="$xdg/home" "$@"
}
in_xdg update-mime-database "$xdg/data/mime"
in_xdg update-desktop-database "$xdg/data/applications"
octet=$(in_xdg xdg-mime query default application/octet-stream)
[[ $octet != *quorvane* ]] || fail "the default program for application/octet-stream is $octet"
image_type=application/x-phone-memory-image
[[ $(in_xdg xdg-mime query default $image_type) == quorvane.desktop ]] ||
  fail "Quorvane is not offered for $image_type"
bash "$root/tools/make-sample-image.sh" "$work/phone.bin"
bin_type=$(in_xdg gio info -a standard::content-type "$work/phone.bin" | sed -n 's/^ *standard::content-type: //p')
[[ $bin_type == "$image_type" ]] || fail "a .bin file is of type '$bin_type', not $image_type"
say "a .bin file is a $image_type, offered to Quorvane; application/octet-stream's default is '${octet:-none}'"

# --- the installed programs -----------------------------------------------
cli=$dest/usr/bin/quorvane-cli
app=$dest/usr/bin/quorvane
export XDG_CONFIG_HOME=$work/config
[[ $("$cli" --version) == "quorvane-cli 0.03" ]] || fail "quorvane-cli --version"
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$app" --version) == "quorvane 0.03" ]] ||
  fail "quorvane --version (it must answer without a display)"
# No --infos: the program finds the sample in ../share/quorvane beside its own folder.
report=$("$cli" find "$work/phone.bin" 0)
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
