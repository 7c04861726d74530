#!/usr/bin/env bash
# The real game in a real window on broken copies of the data folder: at
# start-up it says on standard error what is wrong and where, as
# `velbrisk-tool check` does, then how many problems there were; the boxes
# stay as they were. Every wait is for a condition with a deadline.
set -uo pipefail
game="$(readlink -f "$1")"
tool="$(readlink -f "$2")"
source_data="$(readlink -f "$3")"

source "$(dirname "${BASH_SOURCE[0]}")/../support/window_session.sh"

# broken NAME: a fresh copy of the data folder in `$data`.
broken() {
    data="$scratch/$1"
    cp -r "$source_data" "$data"
}

counted() { grep -q "^city read: [0-9]* problems*$" "$scratch/stderr"; }

# start_up: runs the game on `$data` until it has told its problems, then
# ends it with Escape.
start_up() {
    launch_game 60 --data "$data" 2>"$scratch/stderr"
    wait_for 20 counted || fail "$1: no count of problems at start-up: $(head -c 2000 "$scratch/stderr")"
    held=Escape
    xdotool keydown Escape
    wait_for 10 gone || fail "$1: the game did not end on Escape"
    xdotool keyup Escape
    held=""
    wait "$pid"
    pid=""
}

says() {  # says WHAT TEXT: standard error holds TEXT
    grep -qF -- "$2" "$scratch/stderr" || fail "$1: standard error does not say '$2':
$(head -c 2000 "$scratch/stderr")"
}

# 0. The shipped town: nothing to say but the count.
data="$source_data"
start_up "the shipped town"
says "the shipped town" "city read: 0 problems"

# 1. A word in the placement file's count line: nothing is drawn, all of it
# collides, and start-up says why.
broken count-line
sed -i '1s/.*/many/' "$data/maps/city.map"
start_up "count line"
says "count line" "maps/city.map:1: no number in the count line"
says "count line" "maps/city.map:99: solid entry 97 lies past the count line's 0: it collides but is not drawn"

# 2. A missing mesh and a missing texture: the boxes as ever, and beside
# them the file each one is about. The brick block's model is missing, so
# every brick block that is solid collides without being drawn.
broken missing-files
rm "$data/objets/city/brick.x" "$data/objets/city/grass.png"
start_up "missing mesh and texture"
says "missing mesh and texture" "Impossible de trouver l'Objet"
says "missing mesh and texture" "Impossible de trouver le fichier de texture."
says "missing mesh and texture" "maps/city.ldo:3: objets/city/brick.x: cannot open file"
says "missing mesh and texture" "maps/city.ldo:2: texture objets/city/grass.png: cannot open file"
says "missing mesh and texture" \
    "maps/city.map:99: solid entry 97's model (library slot 2, objets/city/brick.x) did not load: it collides but is not drawn"
"$tool" check --data "$data" >"$scratch/check.out" 2>/dev/null && fail "check passed a city with a missing mesh"
grep -v '^city read' "$scratch/stderr" | grep -E '^[^ ]+:[0-9]+: ' >"$scratch/start-up.problems"
cmp -s "$scratch/check.out" "$scratch/start-up.problems" || {
    diff "$scratch/check.out" "$scratch/start-up.problems" | head -n 6
    fail "start-up and check list different problems"
}

# 3. The car's model deleted: check fails and names it, and so does start-up.
broken no-car
rm "$data/objets/cars/mycar.x"
"$tool" check --data "$data" >"$scratch/check.out" 2>/dev/null && fail "check passed a town without its car"
grep -qF "objets/cars/mycar.x:0: car: objets/cars/mycar.x: cannot open file" "$scratch/check.out" ||
    fail "check did not name the car's model: $(cat "$scratch/check.out")"
start_up "no car"
says "no car" "objets/cars/mycar.x:0: car: objets/cars/mycar.x: cannot open file"
says "no car" "city read: 1 problem"
echo "start-up names each problem and counts them, as check does"
