#!/usr/bin/env bash
# Scripted drives in the town, replayed by the tool, measured from their
# telemetry as a player would feel them: full brake from 30, 60 and 90 km/h
# straight down the start street, the reverse from a standstill, and a car
# pinned head-on against a wall that backs away on the brake and drives off
# with no rescue key. Prints the stopping distances.
set -uo pipefail
tool="$(readlink -f "$1")"
data="$(readlink -f "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# replay NAME FRAMES LINES...: the script of those lines, its telemetry in NAME.csv.
replay() {
    local name="$1" frames="$2"
    shift 2
    printf '%s\n' "$@" >"$work/$name.txt"
    "$tool" replay --data "$data" --script "$work/$name.txt" --frames "$frames" \
        --telemetry "$work/$name.csv" --no-render >/dev/null || fail "the $name replay failed"
}

# Telemetry columns: frame, dt, driving, car_x, car_y, car_z, car_yaw, car_vx,
# car_vz, car_speed. A world unit is a metre.
u='(-sin($7) * $8 - cos($7) * $9)'  # speed along the heading

# Full throttle from the start place, to learn the first frame after the car
# has reached each speed.
replay throttle 700 "0-699 Up"
first_frame_at() {
    awk -F, -v kmh="$1" 'NR > 1 && $10 * 3.6 >= kmh { print $1 + 1; exit }' "$work/throttle.csv"
}

for kmh in 30 60 90; do
    press=$(first_frame_at "$kmh")
    [ -n "$press" ] || fail "the car never reached $kmh km/h"
    # Off the throttle and onto the brake in the same frame, as a player does.
    replay "brake$kmh" $((press + 400)) "0-$((press - 1)) Up" "$press-$((press + 399)) Space"
    read -r from seconds metres turned < <(awk -F, -v press="$press" '
        NR == 1 { next }
        $1 == press - 1 { v = $10; x = $4; z = $6; yaw = $7; dt = $2 }
        $1 >= press && !stopped {
            d = $7 - yaw; if (d < 0) d = -d; if (d > turned) turned = d
            if ($10 * 3.6 < 1) { stopped = 1; t = ($1 - press + 1) * dt; dx = $4 - x; dz = $6 - z }
        }
        END { if (!stopped) exit 1
              printf "%.9g %.9g %.9g %.9g\n", v, t, sqrt(dx * dx + dz * dz), turned * 57.29578 }
    ' "$work/brake$kmh.csv") || fail "the car did not stop from $kmh km/h"
    decel=$(awk -v v="$from" -v t="$seconds" 'BEGIN { printf "%.2f", v / t }')
    printf 'full brake from %.1f km/h: stopped in %.2f s over %.1f m (%s m/s2), heading changed %.3g deg\n' \
        "$(awk -v v="$from" 'BEGIN { print v * 3.6 }')" "$seconds" "$metres" "$decel" "$turned"
    awk -v t="$turned" 'BEGIN { exit !(t <= 3) }' || fail "braking straight turned the car $turned deg"
    if [ "$kmh" = 60 ]; then
        awk -v d="$decel" 'BEGIN { exit !(d >= 6) }' || fail "full brake from 60 km/h gave $decel m/s2"
    fi
done

# The brake held from a standstill for three seconds drives the car backwards.
replay reverse 180 "0-179 Space"
back=$(awk -F, "END { printf \"%.2f\", -$u * 3.6 }" "$work/reverse.csv")
echo "reverse after 3 s of brake from standstill: $back km/h"
awk -v b="$back" 'BEGIN { exit !(b >= 10 && b <= 30) }' || fail "reverse gave $back km/h after 3 s"

# Into the apartment block's wall down the cross street and kept there on
# the throttle; then the brake (with the wheels turned) backs it out, and
# the throttle drives off down the street. No Backspace anywhere.
replay rescue 600 "0-200 Up" "40-100 Right" "201-330 Space" "240-330 Left" "331-599 Up"
awk -F, "
    NR == 1 { next }
    \$1 >= 170 && \$1 <= 200 && \$10 > 0.5 { print \"not pinned at frame \" \$1; bad = 1 }
    \$1 == 200 { px = \$4; pz = \$6 }
    \$1 == 330 { back = sqrt((\$4 - px) ^ 2 + (\$6 - pz) ^ 2); if ($u > -3) { print \"not backing up\"; bad = 1 } }
    END {
        away = sqrt((\$4 - px) ^ 2 + (\$6 - pz) ^ 2)
        printf \"rescue: backed %.1f m off the wall, then drove off %.1f m from it at %.1f km/h\\n\", back, away, \$10 * 3.6
        if (back < 5 || away < 15 || $u * 3.6 < 30) bad = 1
        exit bad
    }" "$work/rescue.csv" || fail "the car pinned against the wall did not get away on the brake"
grep -q Backspace "$work/rescue.txt" && fail "the rescue drive used Backspace"
echo "brake drives: all as measured"
