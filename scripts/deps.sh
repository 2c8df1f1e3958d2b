#!/usr/bin/env bash
# Installs the Debian packages the game, its asset generator and its tests
# need, and any others named (the Windows and browser builds name theirs),
# when any is missing. Needs root (or sudo) only when it installs.
#
#   bash scripts/deps.sh [PACKAGE...]
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  liballegro4-dev libgif-dev libcairo2-dev fonts-dejavu-core fonts-dejavu-extra
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  libx11-dev xvfb xdotool x11-utils imagemagick sox libasound2-plugins
  python3 python3-pil python3-numpy python3-websocket
  dpkg-dev lintian appstream appstream-compose desktop-file-utils
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
