#!/usr/bin/env bash
# One command to build and start the application; arguments are passed on
# (a BIN file to open at start). Builds only the window, not the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
QUORVANE_TARGETS=quorvane bash "$root/tools/build.sh"
build=${QUORVANE_BUILD_DIR:-$root/build}
exec "$build/quorvane" "$@"
