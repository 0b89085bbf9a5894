#!/usr/bin/env bash
# Installs a built tree into a throw-away prefix (with a blank in its path)
# with `cmake --install BUILD --prefix DIR` and runs the installed
# quorvane-cli from another folder: its find must read the infos.ini that
# was installed into DIR/share/quorvane, not one of the build folder or of
# the prefix the build was configured for. Also checks the files an install
# holds: compressed man pages, the desktop file, the MIME type, the metainfo.
# Usage: check-install-prefix.sh BUILD_DIR [CMAKE]   (CTest runs it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: check-install-prefix.sh BUILD_DIR [CMAKE]}
cmake=${2:-cmake}
fail() { echo "install-prefix: FAILED: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-prefix.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/some prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }

infos=$prefix/share/quorvane/infos.ini
[[ -f $infos ]] || fail "$infos was not installed"
# A description only this copy has: the report shows which file was read.
sed -i 's/^0=.*/0=Read from the installed prefix/' "$infos"
for f in share/man/man1/quorvane-cli.1.gz share/doc/quorvane/copyright share/doc/quorvane/changelog.gz; do
  [[ -f $prefix/$f ]] || fail "$f was not installed"
done
if [[ -x $prefix/bin/quorvane ]]; then
  for f in share/applications/quorvane.desktop share/man/man1/quorvane.1.gz \
    share/mime/packages/quorvane.xml share/metainfo/invalid.telmiro.quorvane.metainfo.xml; do
    [[ -f $prefix/$f ]] || fail "$f was not installed"
  done
fi
gzip -t "$prefix/share/man/man1/quorvane-cli.1.gz" || fail "the man page is not gzip"

bash "$root/tools/make-sample-image.sh" "$work/phone.bin"
mkdir -p "$work/elsewhere" "$work/config" "$work/home"
# No user config: the installed copy is the only one to find.
report=$(cd "$work/elsewhere" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  "$prefix/bin/quorvane-cli" find ../phone.bin 0)
[[ $(sed -n 2p <<<"$report") == "Read from the installed prefix" ]] ||
  fail "the installed quorvane-cli did not read $infos; it printed: $report"
echo "install-prefix: the installed quorvane-cli read its infos.ini from DIR/share/quorvane"
