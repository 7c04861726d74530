#!/usr/bin/env bash
# Starts the game in a real window, checks its title, drives it with real key
# presses, and ends it: by Escape, and by closing the window. Each must exit 0.
set -uo pipefail
game="$1"
data="$2"
send_close="$3"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    echo "no X display: skipped"
    exit 77
fi
export VELBRISK_BOXES_TO_STDERR=1
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

start_game() {
    (cd "$data" && exec "$game") &
    pid=$!
    win=""
    for _ in $(seq 100); do
        win=$(xdotool search --name '^Velbrisk$' 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || fail "no window titled Velbrisk"
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 1
}

wait_exit() {
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        fail "the game did not end ($1)"
    fi
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after $1"
}

shot() { import -window root "$shots/$1.png" 2>/dev/null || xwd -root -silent > "$shots/$1.xwd"; }

checksum() { md5sum "$shots/$1".* | cut -d' ' -f1; }

# 1. The up arrow drives the car away; P and the arrows walk; Escape ends it.
start_game
shot before
xdotool keydown Up; sleep 1.5; xdotool keyup Up
sleep 0.3
shot driven
[ "$(checksum before)" != "$(checksum driven)" ] || fail "the picture did not change when driving"
xdotool key p
sleep 0.3
xdotool keydown Up; sleep 0.8; xdotool keyup Up
sleep 0.3
shot walked
[ "$(checksum driven)" != "$(checksum walked)" ] || fail "the picture did not change when walking"
xdotool key Escape
wait_exit "Escape"

# 2. Closing the window ends the game too.
start_game
"$send_close" "$win"
wait_exit "closing the window"
echo "window, keys, Escape and close: ok"
