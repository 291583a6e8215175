#!/usr/bin/env bash
# Installs what qxlink needs, builds it plain and with the address and undefined-behaviour
# sanitizers, and runs the whole test suite in both trees under a virtual X display.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1

status=0
run_tree() {
  local dir=$1
  shift
  echo "=== $dir"
  bash scripts/build.sh "$dir" -DQX_WERROR=ON "$@" || { status=1; return; }
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure --timeout 300 -j "$(nproc)") || status=1
}

export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_tree build
run_tree build-asan "-DQX_SANITIZE=address,undefined"
exit $status
