#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build directory of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
export QUORVANE_BUILD_DIR=${QUORVANE_ASAN_BUILD_DIR:-$root/build-asan}
export QUORVANE_BUILD_TYPE=Debug
bash "$root/tools/build.sh" -DQUORVANE_SANITIZE=ON -DQUORVANE_BENCH=OFF
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks inside system libraries (fontconfig, Qt's platform plugins) are not ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}
ctest --test-dir "$QUORVANE_BUILD_DIR" --output-on-failure --parallel "$(nproc)"
