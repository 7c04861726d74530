#!/usr/bin/env bash
# The real game in a real window: six ordinary taps of V move the camera on
# by six modes, six taps of P get out of the car and back in six times,
# however many frames each tap lasts. The drive is recorded, and the tool's
# replay of the recording gives the live telemetry byte for byte. Every
# wait is for a condition with a deadline.
set -uo pipefail
game="$(readlink -f "$1")"
tool="$(readlink -f "$2")"
data="$(readlink -f "$3")"

needed="awk:mawk cmp:diffutils xwd:x11-apps"
source "$(dirname "${BASH_SOURCE[0]}")/../support/window_session.sh"

# tap KEY: down for 100 ms, as a player's finger, then up for 150 ms.
tap() {
    held="$1"
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
    held=""
    sleep 0.15
}

# changes COLUMN START: how often the column's value changes, from START
# (before the first frame) on.
changes() {
    awk -F, -v name="$1" -v last="$2" '
        NR == 1 { for (i = 1; i <= NF; i++) if ($i == name) c = i; next }
        $c != last { n++ } { last = $c } END { print n + 0 }' "$scratch/live.csv"
}

launch_game 60 --data "$data" --record "$scratch/drive.txt" --telemetry "$scratch/live.csv" \
    2>"$scratch/stderr"
# A tap before the first frame would be missed, as a player's would.
wait_for 20 drawn || fail "the game never drew its window"
for i in 1 2 3 4 5 6; do tap v; done
for i in 1 2 3 4 5 6; do tap p; done
end_game

modes=$(changes camera_mode 0)
swaps=$(changes driving 1)
[ "$modes" -eq 6 ] || fail "six taps of V changed the camera $modes times"
[ "$swaps" -eq 6 ] || fail "six taps of P got in or out $swaps times"
v_frames=$(grep -c ' V\b' "$scratch/drive.txt")
[ "$v_frames" -eq 6 ] || fail "the recording gives V in $v_frames frames, not 6"

"$tool" replay --data "$data" --script "$scratch/drive.txt" --telemetry "$scratch/replay.csv" \
    --no-render >/dev/null || fail "the replay failed"
cmp "$scratch/live.csv" "$scratch/replay.csv" || {
    diff "$scratch/live.csv" "$scratch/replay.csv" | head -n 6
    fail "the replay's telemetry differs from the live drive's"
}
echo "six taps each: $modes camera changes, $swaps swaps; the replay matches byte for byte"
