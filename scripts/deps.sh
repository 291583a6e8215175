#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing qxlink need.
set -euo pipefail

packages=(
  build-essential cmake pkg-config libgtk-3-dev
  libgtest-dev libgmock-dev
  xvfb xauth xdotool dbus at-spi2-core
  clang libclang-rt-dev
  texlive-latex-base texlive-latex-recommended texlive-fonts-recommended unrtf
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
