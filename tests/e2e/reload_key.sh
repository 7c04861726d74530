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

# The window's picture, by its checksum; empty until the game has drawn
# something (a dump of one flat colour is a window not drawn yet). Pixels are
# the 32-bit words that end the file; its first 4 KiB (header and colour
# map) are left out.
picture() {
    xwd -id "$win" -silent >"$scratch/shot.xwd" 2>/dev/null || return
    local size
    size=$(stat -c %s "$scratch/shot.xwd")
    [ "$(tail -c $(((size - 4096) / 4 * 4)) "$scratch/shot.xwd" | od -An -v -tx4 -w4 |
        sort -u | head -n 2 | wc -l)" -gt 1 ] || return
    md5sum <"$scratch/shot.xwd" | cut -d' ' -f1
}
settled() {
    local a b
    a=$(picture)
    sleep 0.2
    b=$(picture)
    [ -n "$a" ] && [ "$a" = "$b" ] && sum="$a"
}
told() { grep -q "^city reloaded" "$scratch/stderr"; }

launch_game 60 --data "$data" 2>"$scratch/stderr"
wait_for 15 settled || fail "the first picture never settled"
before="$sum"

# A bench on the road beside the parked car, in the view from above that
# the game starts with. The count line grows with it: records past it are
# not drawn.
map="$data/maps/city.map"
count=$(head -n 1 "$map")
{
    echo $((count + 1))
    tail -n +2 "$map"
    echo "10,7,0,2,0,"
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
# The reload's status line shows over the picture for four seconds; once it
# has gone, the town itself must look different.
told_at=$SECONDS
quiet() { [ "$SECONDS" -ge $((told_at + 5)) ] && settled; }
wait_for 20 quiet || fail "the picture never settled after the reload"
[ "$sum" != "$before" ] || fail "the new bench did not show after F9"
grep "^city reloaded" "$scratch/stderr" | head -n 1
echo "F9: the city was read again and the picture changed"
