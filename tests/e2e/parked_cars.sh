#!/usr/bin/env bash
# The real game in a real window: a car parked straight ahead of the start,
# the up arrow held. The player's car hits it and pushes it on, never
# through it; the drive is recorded, and the tool's replay of the recording
# gives the live telemetry byte for byte, and every car's place each frame.
set -uo pipefail
game="$(readlink -f "$1")"
tool="$(readlink -f "$2")"
shipped="$(readlink -f "$3")"

needed="awk:mawk cmp:diffutils"
source "$(dirname "${BASH_SOURCE[0]}")/../support/window_session.sh"

data="$scratch/town"
cp -r "$shipped" "$data"
# 16 ahead of the start: the gap between the two cars is 4.6.
printf '1\n0,-16,0,\n' >"$data/maps/city.cars"

launch_game 60 --data "$data" --record "$scratch/drive.txt" --telemetry "$scratch/live.csv" \
    2>"$scratch/stderr"
held=Up
xdotool keydown Up
sleep 2.5
xdotool keyup Up
end_game

"$tool" replay --data "$data" --script "$scratch/drive.txt" --telemetry "$scratch/replay.csv" \
    --vehicles "$scratch/cars.csv" --no-render >/dev/null || fail "the replay failed"
cmp "$scratch/live.csv" "$scratch/replay.csv" || {
    diff "$scratch/live.csv" "$scratch/replay.csv" | head -n 6
    fail "the replay's telemetry differs from the live drive's"
}
# Each frame: the player's car (vehicle 0) stays behind the parked one
# (vehicle 1), both heading along -z; the parked car ends pushed on.
verdict=$(awk -F, '
    NR == 1 { next }
    $2 == 0 { z0 = $4; next }
    $2 == 1 {
        if (!(z0 > $4)) through = through " " $1
        last = $4
    }
    END {
        if (through != "") print "through at frames" through
        else if (!(last < -17)) print "not pushed: the parked car stands at z " last
        else print "ok " last
    }' "$scratch/cars.csv")
[ "${verdict%% *}" = ok ] || fail "$verdict"
echo "the parked car was pushed to z ${verdict#ok }, never passed through; the replay matches"
