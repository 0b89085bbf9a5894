#!/usr/bin/env bash
# Runs the fault tests (every test with "Fault" in its name) on real file
# systems instead of injected failures: a read-only view of a folder and a
# file system of 1 MiB. They are mounted in a private mount namespace that
# vanishes with this script, so nothing stays mounted whatever happens.
# Root gets the namespace directly; other users through a user namespace,
# where the kernel allows one. Where neither works the script says so and
# ends without failing: the same tests then ran with injected failures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVANE_BUILD_DIR:-$root/build}

if [[ ${1:-} != --inside ]]; then
  flags=(--mount --propagation private)
  [[ $(id -u) -eq 0 ]] || flags+=(--map-root-user)
  if ! unshare "${flags[@]}" true 2>/dev/null; then
    echo "fault-mounts: no private mount namespace here; the mounted cases are skipped" >&2
    exit 0
  fi
  exec unshare "${flags[@]}" bash "$0" --inside
fi

base=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-faults.XXXXXX")
cleanup() {
  umount "$base/ro" "$base/rw" "$base/full" 2>/dev/null || true
  rm -rf "$base"
}
trap cleanup EXIT
mkdir -p "$base/rw" "$base/ro" "$base/full" "$base/tmp"
mount -t tmpfs -o size=4m tmpfs "$base/rw"
mount --bind "$base/rw" "$base/ro"
mount -o remount,bind,ro "$base/ro"
mount -t tmpfs -o size=1m tmpfs "$base/full"

export QUORVANE_READONLY_SOURCE=$base/rw
export QUORVANE_READONLY_DIR=$base/ro
export QUORVANE_FULL_DIR=$base/full
export QT_QPA_PLATFORM=offscreen
export TMPDIR=$base/tmp

status=0
for program in hexeditor_tests shell_gui_tests; do
  if [[ -x $build/$program ]]; then
    echo "fault-mounts: $program"
    "$build/$program" --gtest_filter='*Fault*' || status=1
  fi
done
exit $status
