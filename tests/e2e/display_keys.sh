#!/usr/bin/env bash
# The real game in a real window: F11 and Alt+Enter switch to fullscreen on
# the whole screen and back to the window's old size and place; --fullscreen
# starts there; F12 saves a PNG that is exactly what the window shows.
# Fullscreen is the window manager's work, as on a player's desktop, so a
# small one (jwm) runs for the test unless the display already has one.
# Every wait is for a condition with a deadline, never a fixed sleep.
set -uo pipefail
game="$(readlink -f "$1")"
data="$2"
same_picture="$(readlink -f "$3")"

needed="xwd:x11-apps xwininfo:x11-utils cmp:diffutils jwm:jwm"
source "$(dirname "${BASH_SOURCE[0]}")/../support/window_session.sh"
export XDG_PICTURES_DIR="$scratch/pictures"
# jwm ends at once when another window manager holds the display.
HOME="$scratch" jwm >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; cleanup' EXIT
screen=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')

# The window's client area as WxH+X+Y, from the X server itself.
geometry() {
    xwininfo -id "$win" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print w "x" h "+" x "+" y }'
}
at() { [ "$(geometry)" = "$1" ]; }
expect_at() {  # expect_at GEOMETRY WHAT
    wait_for 10 at "$1" || fail "$2: the window is $(geometry), not $1"
}

# Two dumps a moment apart are the same: nothing moves on screen any more.
still() {
    xwd -id "$win" -silent >"$scratch/a.xwd" 2>/dev/null || return 1
    sleep 0.2
    xwd -id "$win" -silent >"$scratch/b.xwd" 2>/dev/null || return 1
    cmp -s "$scratch/a.xwd" "$scratch/b.xwd"
}
sized() { [[ "$(geometry)" == "$1"+* ]]; }

# 1. A window moved away from where it opened goes fullscreen and comes back
# to its size and place, by F11 and by Alt+Enter.
launch_game 90 --size 640x480 2>"$scratch/stderr"
wait_for 10 sized 640x480 || fail "the window opened at $(geometry), not 640x480"
opened="$(geometry)"
xdotool windowmove "$win" 120 70
moved() { ! at "$opened" && sized 640x480; }
wait_for 10 moved || fail "the window could not be moved from $opened"
sleep 0.2
placed="$(geometry)"
# A switch moves the keyboard's focus about for a moment; the next press
# comes once the game draws at the new size, as a player's would.
switch() {  # switch KEYS GEOMETRY WHAT
    xdotool key "$1"
    expect_at "$2" "$3"
    wait_for 15 still || fail "$3: the picture never stood still"
}
for keys in F11 alt+Return; do
    switch "$keys" "$screen+0+0" "$keys into fullscreen"
    switch "$keys" "$placed" "$keys back to the window"
done

# 2. F12 writes one PNG into the pictures folder, naming it on standard
# error, and it is the window's picture to the pixel. The parked car's
# picture stands still, so the dump taken after it is the same frame.
wait_for 15 still || fail "the picture never stood still"
shot_file() { compgen -G "$XDG_PICTURES_DIR/velbrisk/velbrisk-*.png" >/dev/null; }
xdotool key F12
wait_for 10 shot_file || fail "F12 wrote no picture into $XDG_PICTURES_DIR/velbrisk"
png=$(compgen -G "$XDG_PICTURES_DIR/velbrisk/velbrisk-*.png" | head -n 1)
xwd -id "$win" -silent >"$scratch/window.xwd" || fail "xwd could not read the window"
"$same_picture" "$scratch/window.xwd" "$png" || fail "the saved picture is not the window's"
held=Escape
xdotool keydown Escape
wait_for 10 gone || fail "the game did not end on Escape"
xdotool keyup Escape
held=""
wait "$pid"
pid=""
grep -q "screenshot saved to $png" "$scratch/stderr" || fail "the path was not told: $(cat "$scratch/stderr")"

# 3. --fullscreen starts on the whole screen; F11 leaves for the --size window.
launch_game 90 --fullscreen --size 640x480
expect_at "$screen+0+0" "--fullscreen at start"
xdotool key F11
wait_for 10 sized 640x480 || fail "F11 out of --fullscreen: the window is $(geometry)"
echo "fullscreen, back to the window's size and place, F12: ok"
