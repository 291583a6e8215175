#!/usr/bin/env bash
# The built program under a virtual X display: Ctrl+Q in the main window ends it with
# status 0 and writes the preferences back; the first start opens the PC configuration
# dialog; without a display the program ends with status 1.
# Usage: test_quit_accelerator.sh QXLINK QXVPEN SRCDIR
set -u
# Other window tests share the test run's display and raise windows and take the focus
# at any moment, so the keys go to the program on a display of its own.
if [ -z "${QX_OWN_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    QX_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
qxlink=$1
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export NO_AT_BRIDGE=1
# In a sanitized build the toolkit's caches, alive until exit, are no leaks of ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
    echo "  program output:" && sed 's/^/  | /' "$work/out"
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        echo "  window $id pid $(xdotool getwindowpid "$id" 2>/dev/null): $(xdotool getwindowname "$id")"
    done
}

# Starts the program with HOME=$1, output to a file.
start() {
    HOME=$1 "$qxlink" >"$work/out" 2>&1 &
    pid=$!
}

# Waits up to 60 s for the program to end; its status in $status.
finish() {
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 600 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        status=timeout
    else
        wait "$pid"
        status=$?
    fi
    pid=
}

# The id of the program's first window named $1, or nothing after 60 s.
find_window() {
    timeout 60 xdotool search --sync --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null \
        | head -n 1
}

# Waits up to 60 s until no window of the program named $1 is shown, or the program has
# ended; fails after that.
gone() {
    local waited=0
    while [ $waited -lt 600 ]; do
        kill -0 "$pid" 2>/dev/null || return 0
        xdotool search --all --onlyvisible --pid "$pid" --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
        waited=$((waited + 1))
    done
    return 1
}

# Real key input (XTEST) to window $1 once it has the focus.
press() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key --clearmodifiers "$2"
}

if [ -z "${DISPLAY:-}" ]; then
    echo "SKIP: no display (run under xvfb-run)"
    exit 0
fi

# A regular start: the preferences file exists, so no dialog opens.
home=$work/home
mkdir -p "$home"
printf 'Language: English\nSpeed: 9600\nDevice: /dev/ttyS3\n' >"$home/.qxrc"
start "$home"
window=$(find_window '^QUILLEX V')
if [ -z "$window" ]; then
    fail "the main window did not appear"
else
    press "$window" ctrl+q
fi
finish
[ "$status" = 0 ] || fail "Ctrl+Q: status $status, expected 0"
lines=$(grep -c . "$home/.qxrc")
[ "$lines" = 5 ] || fail "preferences: $lines lines, expected 5"
grep -q '^Speed: *9600' "$home/.qxrc" || fail "preferences lost the speed"
grep -q '^Device: */dev/ttyS3' "$home/.qxrc" || fail "preferences lost the device"

# The first start: no preferences file, so the PC configuration dialog opens at once,
# over the main window. Ctrl+Q does not reach the main window under it; Escape cancels
# it, and the preferences file is written at the end all the same.
first=$work/first
mkdir -p "$first"
start "$first"
window=$(find_window '^QUILLEX V')
dialog=$(find_window '^PC Configuration$')
if [ -z "$window" ] || [ -z "$dialog" ]; then
    fail "first start: main window '$window', PC dialog '$dialog'"
else
    press "$window" ctrl+q
    press "$dialog" Escape
    # The program takes the keys in order: once the dialog is gone, Ctrl+Q was seen.
    gone '^PC Configuration$' || fail "first start: Escape left the PC dialog open"
    kill -0 "$pid" 2>/dev/null || fail "first start: Ctrl+Q reached the main window under the dialog"
    press "$window" ctrl+q
fi
finish
[ "$status" = 0 ] || fail "first start: status $status, expected 0"
[ -f "$first/.qxrc" ] && [ "$(grep -c . "$first/.qxrc")" = 5 ] \
    || fail "first start: no five-line preferences file"

# Without a display the toolkit cannot start.
(unset DISPLAY; HOME=$home "$qxlink" >"$work/out" 2>&1)
status=$?
[ "$status" = 1 ] || fail "without a display: status $status, expected 1"

[ $failures = 0 ] && echo "PASS"
exit $((failures > 0))
