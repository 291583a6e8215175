#!/usr/bin/env bash
# Installs what qxlink needs, builds it plain and with the address and undefined-behaviour
# sanitizers, and runs the whole test suite in both trees under a virtual X display; then
# runs the tests of the worker threads (transfer, Read Text, Erase) under ThreadSanitizer,
# and builds everything with clang as well.
# Exits non-zero when any build or test fails.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1

passed=0
failed=0
count() {
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

run_tree() {
  local dir=$1
  shift
  echo "=== $dir"
  bash scripts/build.sh "$dir" -DQX_WERROR=ON "$@" || return 1
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure --timeout 300 -j "$(nproc)")
}

# GLib, GIO and fontconfig are not instrumented: their own thread hand-overs are
# suppressed, nothing of ours.
run_threads() {
  echo "=== build-tsan"
  QX_TARGETS="qxlink-unit-tests qxlink-gui-tests" bash scripts/build.sh build-tsan \
    -DQX_WERROR=ON -DQX_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug || return 1
  export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1"
  (cd build-tsan &&
    ./qxlink-unit-tests --gtest_filter='Transfer*:Pen.*' &&
    NO_AT_BRIDGE=1 xvfb-run -a ./qxlink-gui-tests --gtest_filter='ReadText.*:Erase.*')
}

# clang warns of things gcc lets pass: the whole tree, the fuzz target included, also
# builds warning-free with it. Built only; the trees above run the tests.
build_clang() {
  echo "=== build-clang"
  CC=clang CXX=clang++ bash scripts/build.sh build-clang -DQX_WERROR=ON -DQX_FUZZ=ON
}

export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_tree build
count $?
run_tree build-asan "-DQX_SANITIZE=address,undefined"
count $?
run_threads
count $?
build_clang
count $?

echo
echo "trees: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
