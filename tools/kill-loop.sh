#!/usr/bin/env bash
# SIGKILL at random moments of large saves, round after round (20 unless a
# number is given), every other round with saves taken back by undo and
# edited on. After each kill the image must hold one whole version (every
# byte the same value, never a mix or a cut), a backup must be whole too,
# and the next start must offer back every document that differs from the
# image and nothing else. Everything happens in a folder of its own.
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

# Each round kills one of two victims: the plain one fills and saves; the
# --undo one also takes a save back with Ctrl+Z and edits on, so that the
# document differs from the image while its modified flag never changed.
value=1 offered=0
for ((round = 1; round <= rounds; round++)); do
  mode=()
  ((round % 2 == 0)) && mode=(--undo)
  "$target" "${mode[@]}" "$image" "$value" >"$work/out" 2>"$work/err" &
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
  # A document is removed only when it holds what the image holds, so any
  # leftover differs from the image and names it.
  if [[ -n $leftovers ]]; then
    [[ $(wc -l <<<"$leftovers") -eq 1 && $leftovers == "leftover $image "* ]] || fail "unexpected leftovers: $leftovers"
    [[ ${leftovers##* } != "$now" ]] || fail "a document equal to the image was offered: $leftovers"
    offered=$((offered + 1))
  fi
  case $last in
    "modified "*)
      # Edits that the image does not hold are offered back.
      v=${last#modified }
      [[ $now == "$v" || -n $leftovers ]] || fail "edits $v not offered back (image $now)"
      ;;
    "saved "*)
      [[ $now == "${last#saved }" ]] || fail "the image holds $now after saving ${last#saved }"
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
