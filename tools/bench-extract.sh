#!/usr/bin/env bash
# Times `quorvane-cli extract -d` over many generated 5 MB images against one
# hashing pass (md5sum) over the same files, both as whole processes with the
# files in the page cache, wall time, and prints the ratio. The two run in
# turn, five pairs, and the median of the pairs' ratios is given, so a
# machine whose speed drifts moves both sides of a pair alike. Goal: at most
# 1.2 (every export is synced before its rename, the folder once per run).
# Then one 5 MB image of random bytes (about 5,500 chance records, 1.8 MB of
# export), 50 runs of `extract -o` against 50 of md5sum, fastest of three.
# Goal: at most 2.
# Usage: bench-extract.sh [IMAGES]  (default 1000; needs IMAGES x 5 MB in
# the temporary folder, removed afterwards).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-1000}
cli=${QUORVANE_CLI:-${QUORVANE_BUILD_DIR:-$root/build}/quorvane-cli}
[[ -x $cli ]] || { echo "bench-extract: $cli not built (run tools/build.sh)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-bench-extract.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/images" "$work/out"

# One image like a dump: random filler without marker bytes (so no record
# comes from it by chance, as in tools/make-sample-image.sh), about 400 planted
# fields of 1 to 64 bytes and field 0; then a copy per name with its own few
# bytes, so no two files are the same.
size=5000000
head -c "$size" /dev/urandom | tr '\100' '\101' >"$work/base.bin"
plant() { printf "$2" | dd of="$1" bs=1 seek="$3" conv=notrunc status=none; }
plant "$work/base.bin" '\x00\x00\x40\x08\x08\x3A\x21\x43\x65\x87\x09\x21\x43' 4096
# A header byte of 0x40 would be a second marker and make a chance record
# from the filler before it: such ids are left out.
planted=0
for ((id = 1; id <= 400; id++)); do
  word=$(((id * 4) & 0xFFFF))
  (((word & 255) == 0x40)) && continue
  plant "$work/base.bin" "$(printf '\\x%02x\\x%02x\\x40\\x%02x' $((word & 255)) $((word >> 8)) $((id % 64)))" $((8192 + id * 12000))
  planted=$((planted + 1))
done
for ((i = 0; i < count; i++)); do
  f=$(printf '%s/images/dump%04d.bin' "$work" "$i")
  cp "$work/base.bin" "$f"
  plant "$f" "$(printf '\\x%02x\\x%02x' $((0x80 | (i & 0x3F))) $((0x80 | (i >> 6))))" 100
done
cat "$work"/images/*.bin >/dev/null # into the page cache for both sides

# Nanoseconds of the fastest of three runs.
fastest() {
  local best=0 start took
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@" >/dev/null
    took=$(($(date +%s%N) - start))
    ((best == 0 || took < best)) && best=$took
  done
  echo "$best"
}
took() {
  local start
  start=$(date +%s%N)
  "$@" >/dev/null
  echo $(($(date +%s%N) - start))
}
ratios=() hashes=() extracts=()
for _ in 1 2 3 4 5; do
  h=$(took md5sum "$work"/images/*.bin)
  e=$(took "$cli" extract -d "$work/out" "$work"/images/*.bin)
  hashes+=("$h") extracts+=("$e") ratios+=($((e * 100 / h)))
done
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
hash=$(median "${hashes[@]}")
extract=$(median "${extracts[@]}")
ratio=$(median "${ratios[@]}")
files=$(find "$work/out" -name '*.TXT' | wc -l)
((files == count)) || { echo "bench-extract: $files exports for $count images" >&2; exit 1; }
lines=$(wc -l <"$work/out/dump0000.TXT")
((lines == planted + 1)) || { echo "bench-extract: $lines fields exported from an image of $((planted + 1))" >&2; exit 1; }

head -c "$size" /dev/urandom >"$work/random.bin"
fifty() { for _ in {1..50}; do "$@" >/dev/null; done; }
hash_random=$(fastest fifty md5sum "$work/random.bin")
extract_random=$(fastest fifty "$cli" extract "$work/random.bin" -o "$work/random.TXT")

ms() { printf '%d.%03d' $(($1 / 1000000000)) $(($1 / 1000000 % 1000)); }
printf 'images: %d x %d bytes\nmd5sum: %s s\nextract -d: %s s (medians of five)\nratio: %d.%02d, median of the pairs (goal: at most 1.2)\n' \
  "$count" "$size" "$(ms "$hash")" "$(ms "$extract")" $((ratio / 100)) $((ratio % 100))
ratio=$((extract_random * 100 / hash_random))
printf 'random image, 50 runs: md5sum %s s, extract -o %s s, ratio: %d.%02d (goal: at most 2)\n' \
  "$(ms "$hash_random")" "$(ms "$extract_random")" $((ratio / 100)) $((ratio % 100))
