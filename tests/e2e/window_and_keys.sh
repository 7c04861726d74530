#!/usr/bin/env bash
# Starts the game in a real window, checks its title, drives it with real key
# presses, and ends it: by Escape, and by closing the window. Each must exit 0.
#
# Every wait is for a condition with a deadline, never a fixed sleep, and the
# game never outlives this script: the EXIT trap ends it, and `timeout` bounds
# its life even if the script itself is killed.
set -uo pipefail
game="$(readlink -f "$1")"
data="$2"
send_close="$(readlink -f "$3")"

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped"
    exit 77
fi
# Packages from scripts/deps.sh; without them the checks below would fail in
# confusing ways, so say which one is missing.
for need in xdpyinfo:x11-utils xdotool:xdotool xwd:x11-apps md5sum:coreutils timeout:coreutils; do
    command -v "${need%%:*}" >/dev/null || {
        echo "FAIL: ${need%%:*} is missing (package ${need#*:}, see scripts/deps.sh)"
        exit 1
    }
done
if ! xdpyinfo >/dev/null 2>&1; then
    echo "X display $DISPLAY does not answer: skipped"
    exit 77
fi

export VELBRISK_BOXES_TO_STDERR=1
shots="$(mktemp -d)"
pid=""
held=""

cleanup() {
    local key
    for key in $held; do xdotool keyup "$key" 2>/dev/null; done
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        wait_for 5 gone || kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$shots"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*"
    exit 1
}

# wait_for SECONDS COMMAND...: polls COMMAND until it succeeds; fails once
# SECONDS have passed without it succeeding.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

gone() { ! kill -0 "$pid" 2>/dev/null; }

find_window() {
    gone && fail "the game ended before its window appeared"
    win=$(xdotool search --onlyvisible --name '^Velbrisk$' 2>/dev/null | head -n 1)
    [ -n "$win" ]
}

# shot NAME: a screenshot of the game's window; sets `sum` to its checksum.
# A screenshot that failed, is empty or is one flat colour (nothing drawn) is a
# failure, so that a broken screenshot never passes as "unchanged" or "changed".
shot() {
    local file="$shots/$1.xwd"
    xwd -id "$win" -silent >"$file" 2>/dev/null || fail "xwd could not read the window ($1)"
    [ -s "$file" ] || fail "empty screenshot ($1)"
    sum=$(md5sum <"$file" | cut -d' ' -f1)
    # Pixels are 32-bit words that end the file; the first 4 KiB (header and
    # colour map) are left out.
    local size
    size=$(stat -c %s "$file")
    local colours
    colours=$(tail -c $(((size - 4096) / 4 * 4)) "$file" | od -An -v -tx4 -w4 | sort -u | head -n 2 | wc -l)
    drawn=1
    [ "$colours" -gt 1 ] || drawn=0
}

# The picture stays the same between two screenshots and shows something.
settled() {
    local previous="${sum:-}"
    sleep 0.2
    shot settle
    [ "$drawn" -eq 1 ] && [ "$sum" = "$previous" ]
}

changed_from() {
    shot change
    [ "$drawn" -eq 1 ] && [ "$sum" != "$1" ]
}

start_game() {
    (cd "$data" && exec timeout --kill-after=5 90 "$game") &
    pid=$!
    sum=""
    wait_for 15 find_window || fail "no window titled Velbrisk"
    timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
}

# hold "KEYS" SECONDS COMMAND...: holds the keys down until COMMAND succeeds
# or the deadline passes.
hold() {
    local key
    held="$1"
    shift
    for key in $held; do xdotool keydown "$key"; done
    wait_for "$@"
    local ok=$?
    for key in $held; do xdotool keyup "$key"; done
    held=""
    return $ok
}

wait_exit() {
    wait_for 10 gone || fail "the game did not end ($1)"
    wait "$pid"
    local status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "exit status $status after $1"
}

# 1. The up arrow drives the car away; Escape ends the game.
start_game
wait_for 15 settled || fail "the first picture never appeared or never settled"
parked="$sum"
hold Up 10 changed_from "$parked" || fail "the picture did not change when driving"
# The game reads the keyboard's state once a frame, so a quick tap can fall
# between two frames: Escape stays down until the game has gone.
hold Escape 10 gone
wait_exit "Escape"

# 2. P and the up arrow walk; closing the window ends the game. A fresh start,
# because a car that was driven keeps rolling and the picture never stands
# still again.
start_game
wait_for 15 settled || fail "the first picture never appeared or never settled"
# A tap, not a hold: P swaps between car and walker in every frame it is down.
xdotool key p
wait_for 10 settled || fail "the picture did not settle after getting out"
standing="$sum"
hold Up 10 changed_from "$standing" || fail "the picture did not change when walking"
"$send_close" "$win"
wait_exit "closing the window"
echo "window, keys, Escape and close: ok"
