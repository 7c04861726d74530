#!/usr/bin/env bash
# The real game in a real window: Tab opens the menu over the paused game and
# closes it again, the arrows and Return change a setting that the settings
# file then holds, and the picture after closing is the one from before.
# Without a settings file, the first start shows the card of keys until a
# key is pressed. Every wait is for a condition with a deadline.
set -uo pipefail
game="$(readlink -f "$1")"
data="$2"

needed="xwd:x11-apps md5sum:coreutils"
source "$(dirname "${BASH_SOURCE[0]}")/../support/window_session.sh"
settings="$XDG_CONFIG_HOME/velbrisk/settings"

# The window's picture, as a checksum.
picture() { xwd -id "$win" -silent 2>/dev/null | md5sum | cut -d' ' -f1; }
# The picture stands still: two dumps a moment apart are the same.
still() {
    local a
    a=$(picture)
    sleep 0.2
    [ "$a" = "$(picture)" ] && now="$a"
}
differs_from() { still && [ "$now" != "$1" ]; }
same_as() { [ "$(picture)" = "$1" ]; }
gone_from() { [ "$(picture)" != "$1" ]; }
holds() { grep -qx "$1" "$settings" 2>/dev/null; }

# 1. Tab opens the menu: the picture changes and stands still (paused); Tab
# again takes the menu away.
launch_game 90
wait_for 15 still || fail "the picture never stood still"
game_picture="$now"
xdotool key Tab
wait_for 10 differs_from "$game_picture" || fail "Tab did not bring up the menu"
menu_picture="$now"
sleep 0.5
same_as "$menu_picture" || fail "the game moved under the menu"
xdotool key Tab
wait_for 10 gone_from "$menu_picture" || fail "Tab did not take the menu away"

# 2. In the menu: Settings (two down), Return; the units are seven rows down;
# Return turns them to mph, and the file says so at once.
xdotool key Tab
wait_for 10 differs_from "$game_picture" || fail "Tab did not bring up the menu again"
# A press a few frames apart, as a player's would be.
xdotool key --delay 150 Down Down Return Down Down Down Down Down Down Down Return
wait_for 10 holds "units = mph" || fail "the settings file does not hold the units: $(cat "$settings")"
wait_for 10 still || fail "the menu never stood still"
xdotool key Tab
wait_for 10 gone_from "$now" || fail "Tab did not take the menu away again"

# The mouse does the same: a click on Settings, then one on the units'
# row turns them back (the rows' places in the 800x600 window).
wait_for 10 still || fail "the game's picture never stood still"
xdotool key Tab
wait_for 10 differs_from "$now" || fail "Tab did not bring up the menu a third time"
click() {
    xdotool mousemove --window "$win" "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.3
}
click 300 165
click 300 290
wait_for 10 holds "units = kmh" || fail "a click did not change the units: $(cat "$settings")"
xdotool key Tab
end_game

# 3. A first start: no settings file, the card over the game; a key hides it.
rm -f "$settings"
launch_game 90
wait_for 15 still || fail "the picture never stood still at the first start"
card_picture="$now"
xdotool key F5
xdotool key F1
wait_for 10 differs_from "$card_picture" || fail "a key did not hide the card"
wait_for 10 test -s "$settings" || fail "after the card the settings file was not written"
echo "menu by Tab, a setting kept by keys and by the mouse, the card at the first start: ok"
