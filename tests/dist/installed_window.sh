#!/usr/bin/env bash
# installed_window.sh GAME FOLDER DATA: starts GAME from FOLDER (not a data
# folder) under the X server in DISPLAY; it must find DATA itself, draw the
# town without a message box (the one line of a missing sound card aside), end with status 0 on Escape, and write nothing
# into DATA or FOLDER.
set -uo pipefail
game="$1"
data="$2"  # window_session.sh starts the game from $data
installed="$3"

needed="xwd:x11-apps md5sum:coreutils"
source "$(dirname "${BASH_SOURCE[0]}")/../support/window_session.sh"
touch "$scratch/before"

# The town, sky and car give thousands of colours; a window that shows only
# the clear colour, or a black one, gives one or two.
drawn() {
    xwd -id "$win" -silent >"$scratch/shot.xwd" 2>/dev/null || return 1
    local size colours
    size=$(stat -c %s "$scratch/shot.xwd")
    colours=$(tail -c $(((size - 4096) / 4 * 4)) "$scratch/shot.xwd" | od -An -v -tx4 -w4 |
                  sort -u | wc -l)
    [ "$colours" -gt 200 ]
}

launch_game 60 2>"$scratch/stderr"
wait_for 20 drawn || fail "the town was never drawn"
end_game
# The start-up's count of the city's problems, none for the installed town,
# and on a machine without a sound card one line saying so; anything else is
# a complaint.
grep -v -e '^city read: 0 problems$' \
    -e '^velbrisk: no sound device could be opened; playing silently$' "$scratch/stderr" \
    >"$scratch/complaints" || true
[ ! -s "$scratch/complaints" ] || fail "the game complained: $(head -c 500 "$scratch/complaints")"
[ -z "$(find "$installed" -newer "$scratch/before" | head -n 1)" ] || fail "it wrote into $installed"
[ -z "$(ls -A "$data")" ] || fail "it wrote into the folder it was started from"
echo "installed game: found its data, drew the town, ended on Escape"
