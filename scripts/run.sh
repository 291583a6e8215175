#!/usr/bin/env bash
# Installs what qxlink needs, builds it and starts it; arguments go to qxlink.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build -DQX_TESTS=OFF > /dev/null
exec build/qxlink "$@"
