#!/usr/bin/env bash
# Starts the game in a real window, checks its title, drives it with real key
# presses, and ends it: by Escape, and by closing the window. Each must exit 0.
# Every wait is for a condition with a deadline, never a fixed sleep.
set -uo pipefail
game="$(readlink -f "$1")"
data="$2"
send_close="$(readlink -f "$3")"

needed="xwd:x11-apps md5sum:coreutils"
source "$(dirname "${BASH_SOURCE[0]}")/../support/window_session.sh"
shots="$scratch"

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
    sum=""
    launch_game 90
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
