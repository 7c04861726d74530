#!/usr/bin/env bash
# Drives the real game in a real window with real key presses while it
# records the drive and writes its telemetry; then replays the recording with
# the tool. The replay's telemetry must equal the live one byte for byte.
# Every wait is for a condition with a deadline. A fourth argument,
# --fixed-step, plays the drive in fixed steps: the recording must then say
# so on its first line, and the replay take the mode from it.
set -uo pipefail
game="$(readlink -f "$1")"
tool="$(readlink -f "$2")"
data="$(readlink -f "$3")"
mode="${4:-}"

needed="cmp:diffutils"
source "$(dirname "${BASH_SOURCE[0]}")/../../support/window_session.sh"
work="$scratch"

# press KEYS SECONDS: holds the keys for that long, part of the drive itself.
press() {
    local key
    held="$1"
    for key in $held; do xdotool keydown "$key"; done
    sleep "$2"
    for key in $held; do xdotool keyup "$key"; done
    held=""
}

# A controls file of the player's own: W opens the throttle too. The
# recording names the action by its default key, so the replay, which reads
# no controls file, drives the same.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/velbrisk"
echo "throttle_up = Up, W" >"$XDG_CONFIG_HOME/velbrisk/controls"
launch_game 60 --record "$work/drive.txt" --telemetry "$work/live.csv" $mode

# About two seconds: throttle, a left turn under throttle, a look around.
press Up 1.0
press "w Left" 0.6
# The rescue acts once per press: the recording must carry it to the replay.
press BackSpace 0.2
# Home puts the car back at its start, stopped, and is recorded as itself.
press Up 0.5
press Home 0.2
xdotool mousemove_relative -- 40 -15 2>/dev/null
press Down 0.3
# The brake, on from the keyboard: it stops the car and, held on, backs it up.
press space 1.2
end_game

[ -s "$work/drive.txt" ] || fail "no recording written"
if [ "$mode" = --fixed-step ]; then
    [ "$(head -n 1 "$work/drive.txt")" = "#:fixed-step" ] ||
        fail "the fixed-step recording does not say so: $(head -n 1 "$work/drive.txt")"
    # One row a 1/60 s step, each the same length, whatever the frames took.
    [ "$(cut -d, -f2 "$work/live.csv" | sort -u | grep -vc dt)" -eq 1 ] ||
        fail "the fixed-step telemetry has steps of several lengths"
fi
grep -q ' Up' "$work/drive.txt" || fail "the recording holds no throttle: $(head -5 "$work/drive.txt")"
grep -q ' Escape' "$work/drive.txt" || fail "the recording does not end on Escape"
grep -q ' Left Up' "$work/drive.txt" ||
    fail "W under the player's controls was not recorded as Up"
grep -q ' Backspace' "$work/drive.txt" || fail "the recording holds no rescue"
home=$(grep -m 1 ' Home' "$work/drive.txt" | cut -d' ' -f1)
[ -n "$home" ] || fail "the recording holds no Home"
# The frame's telemetry row: the car at its start place (0, 2), facing -z, still.
row=$(sed -n "$((home + 2))p" "$work/live.csv" | cut -d, -f4,6,7,10)
[ "$row" = "0,2,0,0" ] || fail "after Home the car is at x,z,yaw,speed = $row"
grep -q ' Space' "$work/drive.txt" || fail "the recording holds no brake"
# Speed along the heading, from car_yaw and car_vx, car_vz: the brake held
# on at the stop backs the car up.
awk -F, 'NR > 1 && -sin($7) * $8 - cos($7) * $9 < -0.5 { found = 1 } END { exit !found }' \
    "$work/live.csv" || fail "the car never backed up on the held brake"
live_rows=$(($(wc -l <"$work/live.csv") - 1))
script_lines=$(grep -vc '^#' "$work/drive.txt")
[ "$live_rows" -eq "$script_lines" ] ||
    fail "$live_rows telemetry rows but $script_lines recorded frames"

"$tool" replay --data "$data" --script "$work/drive.txt" --telemetry "$work/replay.csv" \
    --no-render >/dev/null || fail "the replay failed"
cmp "$work/live.csv" "$work/replay.csv" || {
    diff "$work/live.csv" "$work/replay.csv" | head -n 6
    fail "the replay's telemetry differs from the live drive's"
}
echo "recorded $script_lines frames; the replay's telemetry is the same byte for byte"
