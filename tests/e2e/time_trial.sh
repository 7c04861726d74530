#!/usr/bin/env bash
# The real game in a real window: `velbrisk --trial sprint` with the throttle
# held drives the route to its finish, and the run is kept in the player's
# records folder as a record that the tool verifies. Then, with the records
# folder impossible to make, the game says so and the run still plays to the
# finish. Every wait is for a condition with a deadline.
set -uo pipefail
game="$(readlink -f "$1")"
data="$(readlink -f "$2")"
tool="$(readlink -f "$3")"

source "$(dirname "${BASH_SOURCE[0]}")/../support/window_session.sh"

record="$scratch/home/velbrisk/records/sprint.record"
kept() { [ -s "$record" ]; }
said() { grep -q "$1" "$scratch/stderr"; }
unkept() { said "not kept"; }

export XDG_DATA_HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
launch_game 90 --trial sprint --mute 2>"$scratch/stderr"
xdotool keydown Up
held="Up"
# The countdown, then about eleven seconds down the main street.
wait_for 40 kept || fail "no record was kept: $(cat "$scratch/stderr")"
xdotool keyup Up
held=""
"$tool" verify "$record" --data "$data" || fail "the kept record does not verify"
grep -q "^# route: sprint$" "$record" || fail "the record names another route"
kill "$pid"
wait_for 10 gone || fail "the game did not end"
wait "$pid" 2>/dev/null
pid=""

# A file where the records folder should be: it cannot be made.
rm -rf "$scratch/home"
mkdir -p "$scratch/home/velbrisk"
echo "not a folder" >"$scratch/home/velbrisk/records"
launch_game 90 --trial sprint --mute 2>"$scratch/stderr"
wait_for 10 said "records cannot be kept" || fail "the folder's fault was not said"
xdotool keydown Up
held="Up"
wait_for 40 unkept || fail "the run did not reach its finish: $(cat "$scratch/stderr")"
echo "PASS"
