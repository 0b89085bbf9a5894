#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the application need,
# only when one of them is missing. Safe to run again. Not as root, it asks
# through sudo; without sudo it names the one command to run. Package names
# given as arguments are wanted too (tools/package-deb.sh adds its checkers).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache dpkg-dev file
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  fontconfig fonts-liberation fonts-dejavu-core fonts-urw-base35
  xvfb xauth xdotool xclip imagemagick
  fusefat dosfstools
  zsh
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "setup: missing packages; as root, run:" >&2
      echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "setup: installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
