#!/usr/bin/env bash
# Times the window's Open and Save of large images on loop-mounted XFS
# (which clones extents) and ext4 (which does not), through the large-
# document benchmark, whose floors run in the same process on the same file
# system: `cp` of the image with an fsync of the copy, and reading the
# image. Sizes in MiB (default 64 and 1536). Needs root, losetup, mkfs.xfs
# (xfsprogs) and mkfs.ext4, and about 8 GiB of sparse space per file system
# in the temporary folder; everything it makes is unmounted and removed at
# the end.
# Usage: tools/measure-clones.sh [BUILD_DIR [SIZE_MIB...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
if (($# > 0)); then sizes=("$@"); else sizes=(64 1536); fi
bench=$build/bench/bench_large_document_gui
[[ -x $bench ]] || { echo "measure-clones: $bench not built" >&2; exit 1; }
[[ $(id -u) == 0 ]] || { echo "measure-clones: needs root to mount" >&2; exit 1; }
command -v mkfs.xfs >/dev/null || { echo "measure-clones: install xfsprogs" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-clones.XXXXXX")
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

for fs in xfs ext4; do
  img=$work/$fs.img
  mnt=$work/$fs
  truncate -s 8G "$img"
  if [[ $fs == xfs ]]; then mkfs.xfs -q -m reflink=1 "$img"; else mkfs.ext4 -q -F "$img"; fi
  mkdir "$mnt"
  mount -o loop "$img" "$mnt"
  mounts+=("$mnt")
  mkdir "$mnt/state" "$mnt/tmp"
  for mib in "${sizes[@]}"; do
    echo "== $fs, $mib MiB"
    TMPDIR=$mnt/tmp XDG_STATE_HOME=$mnt/state QUORVANE_LARGE_DIR=$mnt QUORVANE_LARGE_MIB=$mib \
      "$bench" --benchmark_filter='Floor|BM_Open|BM_Overwrite|BM_Save' 2>/dev/null | grep '^BM_'
  done
done
