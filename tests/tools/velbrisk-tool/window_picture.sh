#!/usr/bin/env bash
# The picture a window run shows against the offscreen replay's, at the
# start view, the city view and a far view with the sky behind the town's
# far end. Drawn offscreen and copied (the window's default), every picture
# read back before the swap is the offscreen one byte for byte. Drawn
# straight into the window (VELBRISK_DRAW_STRAIGHT=1, on buffers of exactly
# RGBA8 and 16-bit depth), the run must say so, and the pictures may differ
# only where the driver rasterizes the window's buffers differently: a few
# edge pixels, never a sky left out or a picture turned over.
set -uo pipefail
tool="$(readlink -f "$1")"
data="$(readlink -f "$2")"
difference="$(readlink -f "$3")"

needed="cmp:diffutils"
source "$(dirname "${BASH_SOURCE[0]}")/../../support/window_session.sh"

# Frame 0: the start view; 40: the city view from above; 80: down the road
# behind the car, out to the far plane, the sky above.
printf '0-30 Up\n31 F4\n61 F8\n' >"$scratch/views.txt"
shots=(frame000000.png frame000040.png frame000080.png)
run() {  # $1: folder, then the replay's own switches
    local folder="$scratch/$1"
    shift
    mkdir -p "$folder"
    "$tool" replay --data "$data" --script "$scratch/views.txt" --frames 81 --every 40 \
        --screenshots "$folder" "$@" >"$folder.out" 2>"$folder.err" ||
        fail "replay $* failed: $(cat "$folder.err")"
}

run offscreen
unset VELBRISK_DRAW_STRAIGHT
run copied --window --finish --warmup 0
grep -q "^frames drawn offscreen, then copied" "$scratch/copied.out" ||
    fail "the window run did not draw offscreen: $(cat "$scratch/copied.out")"
for shot in "${shots[@]}"; do
    cmp -s "$scratch/offscreen/$shot" "$scratch/copied/$shot" ||
        fail "$shot: the copied window's picture is not the offscreen one"
done

VELBRISK_DRAW_STRAIGHT=1 run straight --window --finish --warmup 0
grep -q "^frames drawn straight into the window" "$scratch/straight.out" ||
    fail "asked to, the window run did not draw straight: $(cat "$scratch/straight.out" "$scratch/straight.err")"
for shot in "${shots[@]}"; do
    n="$("$difference" "$scratch/offscreen/$shot" "$scratch/straight/$shot")" ||
        fail "$shot: the pictures could not be compared"
    echo "$shot: $n of 480000 pixels differ drawn straight"
    # One in a hundred: a sky, a ground or a picture gone wrong is far more.
    [ "$n" -le 4800 ] || fail "$shot: $n pixels differ drawn straight into the window"
done
echo "PASS"
