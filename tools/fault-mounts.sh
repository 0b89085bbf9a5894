#!/usr/bin/env bash
# Runs the fault tests (tests named *Fault*, *FileSafety* and the document
# folder's) on real file systems instead of injected failures: a read-only
# view of a folder, a file system of 1 MiB, and a FAT file system (FUSE, on a
# loop image) like the USB sticks technicians keep dumps on. They are mounted
# in a private mount namespace that vanishes with this script, so nothing
# stays mounted whatever happens.
#
# As root the script also creates an unprivileged user and a group for the
# permission cases (a folder that cannot be searched, a group member saving
# a file of the group), runs those tests as that user, and removes both at
# the end. Root gets the namespace directly; other users through a user
# namespace where the kernel allows one. Where neither works, or FUSE or a
# package is missing, the script says so and skips only those cases.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVANE_BUILD_DIR:-$root/build}
filter='*Fault*:*FileSafety*:DocumentFolder*'

if [[ ${1:-} != --inside ]]; then
  flags=(--mount --propagation private)
  [[ $(id -u) -eq 0 ]] || flags+=(--map-root-user)
  if ! unshare "${flags[@]}" true 2>/dev/null; then
    echo "fault-mounts: no private mount namespace here; the mounted cases are skipped" >&2
    exit 0
  fi
  user='' group=''
  if [[ $(id -u) -eq 0 ]] && command -v useradd >/dev/null; then
    user=qvfault$$ group=qvshare$$
    remove_user() {
      userdel "$user" 2>/dev/null || true
      groupdel "$group" 2>/dev/null || true
    }
    trap remove_user EXIT
    groupadd "$group"
    useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin -G "$group" "$user"
  fi
  status=0
  QUORVANE_FAULT_USER=$user QUORVANE_FAULT_GROUP=$group unshare "${flags[@]}" bash "$0" --inside || status=$?
  exit $status
fi

base=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-faults.XXXXXX")
chmod 755 "$base"
fat_mounted=''
cleanup() {
  [[ -n $fat_mounted ]] && { fusermount -u "$base/fat" 2>/dev/null || umount "$base/fat" 2>/dev/null || true; }
  umount "$base/ro" "$base/rw" "$base/full" 2>/dev/null || true
  rm -rf "$base"
}
trap cleanup EXIT
mkdir -p "$base/rw" "$base/ro" "$base/full" "$base/tmp" "$base/fat"
mount -t tmpfs -o size=4m,mode=1777 tmpfs "$base/rw"
mount --bind "$base/rw" "$base/ro"
mount -o remount,bind,ro "$base/ro"
mount -t tmpfs -o size=1m,mode=1777 tmpfs "$base/full"

export QUORVANE_READONLY_SOURCE=$base/rw
export QUORVANE_READONLY_DIR=$base/ro
export QUORVANE_FULL_DIR=$base/full
export QT_QPA_PLATFORM=offscreen
export TMPDIR=$base/tmp

status=0
fault_programs=(posix_tests document_tests window_gui_tests)
run_tests() { # label, the folder of the programs, then the command prefix
  local label=$1 bin=$2 program
  shift 2
  for program in "${fault_programs[@]}"; do
    if [[ -x $bin/$program ]]; then
      echo "fault-mounts: $program ($label)"
      "$@" "$bin/$program" --gtest_filter="$filter" --gtest_brief=1 || status=1
    fi
  done
}

# FAT through FUSE: fusefat on a loop image made by mkfs.vfat.
if [[ ! -e /dev/fuse ]]; then
  echo "fault-mounts: no /dev/fuse; the FAT cases are skipped" >&2
elif ! command -v fusefat >/dev/null || ! command -v mkfs.vfat >/dev/null; then
  echo "fault-mounts: fusefat or mkfs.vfat missing (tools/setup.sh installs them); the FAT cases are skipped" >&2
else
  truncate -s 16M "$base/fat.img"
  mkfs.vfat -n QUORVANE "$base/fat.img" >/dev/null
  if fusefat -o rw+ "$base/fat.img" "$base/fat" 2>/dev/null; then
    fat_mounted=1
    export QUORVANE_FAT_DIR=$base/fat
    # An export straight onto the stick must work too and hold the same bytes.
    cli=$build/quorvane-cli
    if [[ -x $cli ]]; then
      head -c 300000 /dev/urandom >"$base/tmp/phone.bin"
      "$cli" extract "$base/tmp/phone.bin" >"$base/tmp/expected.txt"
      for round in 1 2; do
        if ! "$cli" extract "$base/tmp/phone.bin" -o "$base/fat/FIELDS.TXT" ||
          ! cmp -s "$base/tmp/expected.txt" "$base/fat/FIELDS.TXT"; then
          echo "fault-mounts: export to FAT failed (round $round)" >&2
          status=1
        fi
      done
      rm -f "$base/fat/FIELDS.TXT"
    fi
  else
    echo "fault-mounts: fusefat could not mount here; the FAT cases are skipped" >&2
  fi
fi

run_tests "$(id -un)" "$build"

user=${QUORVANE_FAULT_USER:-}
group=${QUORVANE_FAULT_GROUP:-}
if [[ -n $user ]]; then
  # Another user's image in a folder of a group both share: the member's
  # save must keep the group and say that the owner changed.
  shared=$base/shared
  mkdir -p "$shared" "$base/home"
  chgrp "$group" "$shared" && chmod 2770 "$shared"
  chown "$user" "$base/home" && chmod 700 "$base/home"
  head -c 64 /dev/urandom >"$shared/image.bin"
  chgrp "$group" "$shared/image.bin" && chmod 660 "$shared/image.bin"
  chmod 1777 "$base/tmp"
  # A clone in a private folder (mktemp -d makes them 0700) is out of the
  # user's reach: the user then runs copies of the programs.
  bin=$build
  if ! setpriv --reuid="$user" --regid="$user" --init-groups test -x "$build/document_tests"; then
    bin=$base/bin
    mkdir -p "$bin"
    for program in "${fault_programs[@]}"; do
      [[ -x $build/$program ]] && cp "$build/$program" "$bin/"
    done
    chmod -R a+rX "$bin"
  fi
  if setpriv --reuid="$user" --regid="$user" --init-groups test -x "$bin/document_tests"; then
    # From a folder the user may enter: tests that change folders and come
    # back need their first one within reach.
    cd "$base/home"
    run_tests "$user" "$bin" setpriv --reuid="$user" --regid="$user" --init-groups \
      env HOME="$base/home" TMPDIR="$base/home" XDG_STATE_HOME="$base/home/state" \
      QUORVANE_GROUP_SHARED_DIR="$shared" QUORVANE_FAT_DIR=
  else
    echo "fault-mounts: $user cannot reach the test programs; the permission cases are skipped" >&2
  fi
else
  echo "fault-mounts: not root; the cases of another user are skipped" >&2
fi
exit $status
