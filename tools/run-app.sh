#!/usr/bin/env bash
# One command to build and start the application; arguments are passed on
# (a BIN file to open at start).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
build=${QUORVANE_BUILD_DIR:-$root/build}
exec "$build/quorvane" "$@"
