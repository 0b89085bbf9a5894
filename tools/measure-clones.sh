#!/usr/bin/env bash
# Times the window's Open and Save of a 1.5 GiB image on loop-mounted XFS
# (which clones extents) and ext4 (which does not), through the large-
# document benchmark, next to `cp` of a file of the same size on the same
# file system. Needs root, losetup, mkfs.xfs (xfsprogs) and mkfs.ext4, and
# about 2 x 5 GiB of sparse space in the temporary folder; everything it
# makes is unmounted and removed at the end.
# Usage: tools/measure-clones.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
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

size=$((3 << 29)) # 1.5 GiB
for fs in xfs ext4; do
  img=$work/$fs.img
  mnt=$work/$fs
  truncate -s 5G "$img"
  if [[ $fs == xfs ]]; then mkfs.xfs -q -m reflink=1 "$img"; else mkfs.ext4 -q -F "$img"; fi
  mkdir "$mnt"
  mount -o loop "$img" "$mnt"
  mounts+=("$mnt")

  head -c "$size" /dev/zero | tr '\0' '\133' >"$mnt/source.bin"
  sync
  start=$(date +%s.%N)
  cp --reflink=never "$mnt/source.bin" "$mnt/copy.bin"
  sync
  cp_time=$(echo "$(date +%s.%N) - $start" | bc)
  start=$(date +%s.%N)
  cp --reflink=auto "$mnt/source.bin" "$mnt/clone.bin"
  sync
  clone_time=$(echo "$(date +%s.%N) - $start" | bc)
  rm -f "$mnt/source.bin" "$mnt/copy.bin" "$mnt/clone.bin"
  mkdir "$mnt/state"

  echo "== $fs: cp --reflink=never ${cp_time}s, cp --reflink=auto ${clone_time}s (each with sync)"
  TMPDIR=$mnt XDG_STATE_HOME=$mnt/state QUORVANE_LARGE_DIR=$mnt \
    "$bench" --benchmark_filter='BM_Open|BM_Overwrite|BM_Save' 2>/dev/null | grep '^BM_'
done
