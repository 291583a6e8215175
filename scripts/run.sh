#!/usr/bin/env bash
# Installs what qxlink needs, builds it and starts it; arguments go to qxlink.
#   bash scripts/run.sh            the program, with the pen on the device in ~/.qxrc
#   bash scripts/run.sh --demo     the program against a virtual pen holding three scans,
#                                  with its own temporary preferences
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

if [ "${1:-}" != "--demo" ]; then
  bash scripts/build.sh build > /dev/null
  exec build/qxlink "$@"
fi
shift

bash scripts/build.sh build > /dev/null
demo=$(mktemp -d)
trap 'kill "$pen" 2>/dev/null; wait "$pen" 2>/dev/null; rm -rf "$demo"' EXIT
build/qx-vpen --scans scripts/demo-scans.txt --erase-delay 2 > "$demo/device" &
pen=$!
for _ in $(seq 50); do [ -s "$demo/device" ] && break; sleep 0.1; done
printf 'Language: English\nSpeed: 115200\nDevice: %s\n' "$(cat "$demo/device")" > "$demo/.qxrc"
HOME=$demo build/qxlink "$@"
