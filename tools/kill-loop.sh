#!/usr/bin/env bash
# SIGKILL at random moments of large saves, round after round (20 unless a
# number is given). After each kill the image must hold one whole version
# (every byte the same value, never a mix or a cut), a backup must be whole
# too, and the next start must offer the unsaved edits back exactly when the
# killed save had them. Everything happens in a folder of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVANE_BUILD_DIR:-$root/build}
rounds=${1:-20}
size_mib=${QUORVANE_KILL_SIZE_MIB:-24}
target=$build/save_kill_target
[[ -x $target ]] || { echo "kill-loop: $target not built (run tools/build.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state TMPDIR=$work
image=$work/images/phone.bin
mkdir -p "$work/images"
head -c $((size_mib << 20)) /dev/zero >"$image"

fail() { echo "kill-loop: round $round: $*" >&2; exit 1; }
# The one byte value a file holds throughout, or "mixed".
uniform() {
  local first
  first=$(od -An -tu1 -N1 "$1" | tr -d ' ')
  if cmp -s "$1" <(head -c "$(stat -c %s "$1")" /dev/zero | tr '\0' "\\$(printf %03o "$first")"); then
    echo "$first"
  else
    echo mixed
  fi
}

value=1 offered=0
for ((round = 1; round <= rounds; round++)); do
  "$target" "$image" "$value" >"$work/out" 2>"$work/err" &
  pid=$!
  # A moment somewhere in the fills and saves of the first few versions.
  sleep "0.$((RANDOM % 9 + 1))$((RANDOM % 10))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -s $work/err ]] && fail "the program failed: $(cat "$work/err")"
  last=$(tail -n1 "$work/out" || true)
  now=$(uniform "$image")
  [[ $now != mixed ]] || fail "the image is torn"
  [[ $(stat -c %s "$image") -eq $((size_mib << 20)) ]] || fail "the image changed size"
  if [[ -e $work/images/phone.bak ]]; then
    [[ $(stat -c %s "$work/images/phone.bak") -eq $((size_mib << 20)) ]] || fail "the backup is cut"
    [[ $(uniform "$work/images/phone.bak") != mixed ]] || fail "the backup is torn"
  fi
  leftovers=$("$target" --collect)
  case $last in
    "modified "*)
      v=${last#modified }
      if [[ $leftovers == "leftover $image $v" ]]; then
        offered=$((offered + 1))
      else
        # Killed after the save had finished but before it said so.
        [[ -z $leftovers && $now == "$v" ]] || fail "edits $v not offered back (got '$leftovers', image $now)"
      fi
      ;;
    "saved "*)
      [[ $now == "${last#saved }" ]] || fail "the image holds $now after saving ${last#saved }"
      # Killed once the next version was written but before it said so.
      [[ -z $leftovers || $leftovers == "leftover $image $(((${last#saved } + 1) % 256))" ]] ||
        fail "a saved document was offered back: $leftovers"
      ;;
    *)
      # Killed in the first save, of the image as loaded: that document may
      # be offered, holding what the image holds.
      [[ -z $leftovers || $leftovers == "leftover $image $now" ]] ||
        fail "a document other than the loaded image was offered back: $leftovers"
      ;;
  esac
  value=$(((now + 7) % 256))
done
# A save after the last kill leaves no partial file behind.
"$target" "$image" 200 >"$work/out" &
pid=$!
while ! grep -q '^saved' "$work/out" 2>/dev/null; do sleep 0.1; done
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
"$target" --collect >/dev/null
partials=$(find "$work/images" -name '*.quorvane-partial' | wc -l)
echo "kill-loop: $rounds rounds, the edits offered back after $offered kills, $partials partial file(s) left"
[[ $partials -le 1 ]] || { echo "kill-loop: partial files pile up" >&2; exit 1; }
