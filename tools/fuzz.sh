#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them.
#   tools/fuzz.sh                 run every target for 60 s
#   tools/fuzz.sh 600 field_index run one target for 600 s
# New inputs go to build-fuzz/corpus/<target>/ (fuzz/corpus/<target>/ is read
# as the seed corpus); a crashing input is written to fuzz/crashes/ and
# belongs in fuzz/corpus/<target>/ once fixed, so that the replay test keeps it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
bash "$root/tools/setup.sh"
command -v clang++ >/dev/null || { apt-get install -y -qq clang >/dev/null; }
build=${QUORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVANE_FUZZ=ON -DQUORVANE_GUI=OFF -DQUORVANE_BENCH=OFF >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$root"/fuzz/*_fuzz.cpp; do b=$(basename "$f" _fuzz.cpp); targets+=("$b"); done
fi
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"
mkdir -p "$root/fuzz/crashes"
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  echo "== $t for ${seconds}s"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$root/fuzz/crashes/$t-" -print_final_stats=1 \
    "$build/corpus/$t" "$root/fuzz/corpus/$t" 2>&1 | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==[0-9]+==|SUMMARY|.*Test unit written)' || true
done
