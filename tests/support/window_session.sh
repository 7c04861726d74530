# Sourced by the tests that drive the real game in a real window. Before
# sourcing, set `needed` to the extra "program:package" pairs the test calls.
# Gives: a scratch folder `$scratch`, the game's pid in `$pid`, the keys held
# in `$held`, and helpers that wait on conditions with deadlines. The game
# never outlives the test: the EXIT trap ends it, and each test starts it
# under `timeout` so that it ends even if the test itself is killed.

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped"
    exit 77
fi
# Packages from scripts/deps.sh; without them the checks would fail in
# confusing ways, so say which one is missing.
for need in xdpyinfo:x11-utils xdotool:xdotool timeout:coreutils ${needed:-}; do
    command -v "${need%%:*}" >/dev/null || {
        echo "FAIL: ${need%%:*} is missing (package ${need#*:}, see scripts/deps.sh)"
        exit 1
    }
done
if ! xdpyinfo >/dev/null 2>&1; then
    echo "X display $DISPLAY does not answer: skipped"
    exit 77
fi

export VELBRISK_BOXES_TO_STDERR=1
scratch="$(mktemp -d)"
# The game's settings stay in the test's folder, never the player's; an
# empty file there means no first start, so no card of keys over the picture.
export XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$XDG_CONFIG_HOME/velbrisk"
: >"$XDG_CONFIG_HOME/velbrisk/settings"
pid=""
held=""

cleanup() {
    local key
    for key in $held; do xdotool keyup "$key" 2>/dev/null; done
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        wait_for 5 gone || kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*"
    exit 1
}

# wait_for SECONDS COMMAND...: polls COMMAND until it succeeds; fails once
# SECONDS have passed without it succeeding.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

gone() { ! kill -0 "$pid" 2>/dev/null; }

# end_game [WHAT]: ends the game with Escape and fails unless it exits 0.
# The keyboard is read once a frame, so a quick tap can fall between two
# frames: Escape stays down until the game has gone. WHAT names the case in
# the failure.
end_game() {
    local what="${1:+ ($1)}"
    held=Escape
    xdotool keydown Escape
    wait_for 10 gone || fail "the game did not end on Escape$what"
    xdotool keyup Escape
    held=""
    wait "$pid"
    local status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "the game's exit status was $status$what"
}

find_window() {
    gone && fail "the game ended before its window appeared"
    win=$(xdotool search --onlyvisible --name '^Velbrisk$' 2>/dev/null | head -n 1)
    [ -n "$win" ]
}

# launch_game SECONDS ARGS...: starts the game from the data folder `$data`
# for at most SECONDS and waits for its window (`$win`), focused.
launch_game() {
    local limit="$1"
    shift
    (cd "$data" && exec timeout --kill-after=5 "$limit" "$game" "$@") &
    pid=$!
    wait_for 15 find_window || fail "no window titled Velbrisk"
    timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
}

# drawn: the window shows more than one flat colour, so the game's frames
# have begun (a key tapped before the first frame is never seen). Needs xwd
# (x11-apps) in the test's `needed`. Pixels are the 32-bit words that end
# the dump; its first 4 KiB (header and colour map) are left out.
drawn() {
    xwd -id "$win" -silent >"$scratch/drawn.xwd" 2>/dev/null || return 1
    local size
    size=$(stat -c %s "$scratch/drawn.xwd")
    [ "$(tail -c $(((size - 4096) / 4 * 4)) "$scratch/drawn.xwd" | od -An -v -tx4 -w4 |
        sort -u | head -n 2 | wc -l)" -gt 1 ]
}
