#!/usr/bin/env bash
# Configures and builds the project into build/ (or $QUORVANE_BUILD_DIR).
# Arguments go to CMake's configure step; QUORVANE_TARGETS names the targets
# to build (default: all). Compilations go through ccache when it is
# installed, so a second build recompiles only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVANE_BUILD_DIR:-$root/build}
# ccache caches compiles that use a precompiled header (the tests') only
# when told that the header's macros and __TIME__ do not differ.
launcher=()
if command -v ccache >/dev/null && [[ " $* " != *CMAKE_CXX_COMPILER_LAUNCHER* ]]; then
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QUORVANE_BUILD_TYPE:-RelWithDebInfo} \
  "${launcher[@]}" "$@" >/dev/null
targets=()
for t in ${QUORVANE_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
