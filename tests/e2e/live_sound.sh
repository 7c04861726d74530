#!/usr/bin/env bash
# The real game in a real window, its sound written to a file by OpenAL
# Soft's wave-file driver as a sound card would play it. The data folder is
# a copy whose only sounds are the one-shots (footsteps and the thud), so
# every sound in the file is one of them. A walk of four seconds must give
# a step each half second, each played out; a drive into a block a thud
# played out; and the tool's replay of the recorded walk must mix its steps
# at the same moments. Every wait is for a condition with a deadline.
set -uo pipefail
game="$(readlink -f "$1")"
tool="$(readlink -f "$2")"
source_data="$(readlink -f "$3")"
events="$(readlink -f "$4")"

needed="awk:mawk xwd:x11-apps"
source "$(dirname "${BASH_SOURCE[0]}")/../support/window_session.sh"
data="$scratch/data"
cp -r "$source_data" "$data"
rm -f "$data"/sounds/engine_*.wav "$data/sounds/squeal.wav" "$data/sounds/wind.wav"

export ALSOFT_DRIVERS=wave
export ALSOFT_CONF="$scratch/alsoft.conf"
# sound_to FILE: the next game's sound goes to FILE.
sound_to() {
    printf '[general]\nchannels = mono\nsample-type = int16\nfrequency = 44100\n[wave]\nfile = %s\n' \
        "$1" >"$ALSOFT_CONF"
}

# press KEYS SECONDS: holds the keys for that long.
press() {
    local key
    held="$1"
    for key in $held; do xdotool keydown "$key"; done
    sleep "$2"
    for key in $held; do xdotool keyup "$key"; done
    held=""
}

# 1. Out of the car and four seconds' walk up the street.
sound_to "$scratch/walk.wav"
launch_game 60 --data "$data" --record "$scratch/walk.txt" 2>"$scratch/walk.err"
wait_for 20 drawn || fail "the game never drew its window"
press p 0.15
press Up 4
end_game "walk"
grep -q "playing silently" "$scratch/walk.err" && fail "no sound device: $(cat "$scratch/walk.err")"
"$events" "$scratch/walk.wav" >"$scratch/walk.events" || fail "the live sound could not be read"
steps=$(awk '$2 >= 0.05' "$scratch/walk.events" | wc -l)
[ "$steps" -ge 6 ] || fail "$steps footsteps played out in 4 s of walking; heard:
$(cat "$scratch/walk.events")"

# 2. The replay's mix of the same walk has the same steps at the same
# moments. The live file also holds the start-up, so the two are lined up
# by the median of their differences. The live mixer runs on its own clock
# and, on a busy machine, falls behind now and then: a fifth of a second is
# allowed, under half a step's period, so each step still meets its own.
"$tool" replay --data "$data" --script "$scratch/walk.txt" --no-render \
    --sound "$scratch/replay.wav" >/dev/null 2>&1 || fail "the replay failed"
"$events" "$scratch/replay.wav" >"$scratch/replay.events" || fail "the replay's sound could not be read"
paste -d' ' "$scratch/walk.events" "$scratch/replay.events" | awk '{ print $1 - $4 }' | sort -g \
    >"$scratch/offsets"
[ "$(wc -l <"$scratch/walk.events")" -eq "$(wc -l <"$scratch/replay.events")" ] ||
    fail "live $(wc -l <"$scratch/walk.events") sounds, replay $(wc -l <"$scratch/replay.events")"
median=$(awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' "$scratch/offsets")
awk -v m="$median" '{ d = $1 - m; if (d > 0.2 || d < -0.2) { print "a step " d " s off"; exit 1 } }' \
    "$scratch/offsets" >"$scratch/agree" ||
    fail "live and replayed steps differ: $(cat "$scratch/agree")
live:
$(cat "$scratch/walk.events")
replay:
$(cat "$scratch/replay.events")"

# 3. Chase camera and full throttle into a block of flats set across the
# road ahead, solid.
map="$data/maps/city.map" solid="$data/maps/city.solid"
block=$(($(wc -l <"$map") - 1))
{ echo $((block + 1)); tail -n +2 "$map"; echo "3,0,0,-40,0,"; } >"$map.new" && mv "$map.new" "$map"
{ echo $(($(head -n 1 "$solid") + 1)); tail -n +2 "$solid"; echo "$block,"; } >"$solid.new" &&
    mv "$solid.new" "$solid"
sound_to "$scratch/hit.wav"
launch_game 60 --data "$data" --telemetry "$scratch/hit.csv" 2>"$scratch/hit.err"
wait_for 20 drawn || fail "the game never drew its window"
press F3 0.15
press Up 6
sleep 0.8
end_game "drive into the wall"
"$events" "$scratch/hit.wav" >"$scratch/hit.events" || fail "the live sound could not be read"
awk '$2 >= 0.15 { found = 1 } END { exit !found }' "$scratch/hit.events" ||
    fail "no thud of 150 ms or more; heard:
$(cat "$scratch/hit.events")"
echo "$steps steps in 4 s, at the replay's moments; thud: $(sort -k2 -n -r "$scratch/hit.events" | head -n 1)"
