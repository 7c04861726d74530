#!/usr/bin/env bash
# The real game in a real window on a copy of the data folder: a building
# added to the placement file while the game runs shows after F9, and the
# game says it read the city again. Every wait is for a condition with a
# deadline, never a fixed sleep.
set -uo pipefail
game="$(readlink -f "$1")"
source_data="$(readlink -f "$2")"

needed="xwd:x11-apps md5sum:coreutils"
source "$(dirname "${BASH_SOURCE[0]}")/../support/window_session.sh"
data="$scratch/data"
cp -r "$source_data" "$data"

# The window's picture, by its checksum.
picture() { xwd -id "$win" -silent 2>/dev/null | md5sum | cut -d' ' -f1; }
settled() {
    local a b
    a=$(picture)
    sleep 0.2
    b=$(picture)
    [ "$a" = "$b" ] && sum="$a"
}
changed() { [ "$(picture)" != "$sum" ]; }
told() { grep -q "^city reloaded" "$scratch/stderr"; }

launch_game 60 --data "$data" 2>"$scratch/stderr"
wait_for 15 settled || fail "the first picture never settled"
before="$sum"

# A block of flats in the middle of the road ahead of the parked car. The
# count line grows with it: records past it are not drawn.
map="$data/maps/city.map"
count=$(head -n 1 "$map")
{
    echo $((count + 1))
    tail -n +2 "$map"
    echo "3,0,0,-45,0,"
} >"$map.new" && mv "$map.new" "$map"
sleep 0.3
settled || true
[ "$sum" = "$before" ] || fail "the picture changed before F9"
told && fail "the city was reloaded before F9"

held=F9
xdotool keydown F9
wait_for 10 told
ok=$?
xdotool keyup F9
held=""
[ $ok -eq 0 ] || fail "F9 did not reload the city: $(cat "$scratch/stderr")"
wait_for 10 changed || fail "the new building did not show after F9"
grep "^city reloaded" "$scratch/stderr" | head -n 1
echo "F9: the city was read again and the picture changed"
