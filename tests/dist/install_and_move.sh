#!/usr/bin/env bash
# install_and_move.sh BUILD: installs BUILD with cmake --install, moves the
# whole install elsewhere, and runs it from / : the programs must find the
# data beside them, and nothing else (not the source tree) once it is gone.
set -uo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$scratch/first" >/dev/null || fail "cmake --install"
mv "$scratch/first" "$scratch/moved"
p="$scratch/moved"
for f in bin/velbrisk bin/velbrisk-tool share/velbrisk/maps/city.map share/man/man6/velbrisk.6.gz \
         share/icons/hicolor/scalable/apps share/icons/hicolor/48x48/apps share/applications \
         share/metainfo share/doc/velbrisk/copyright; do
    [ -e "$p/$f" ] || fail "the install has no $f"
done
# Only the usual two folders: nothing lands beside bin/ and share/.
[ "$(ls "$p")" = "$(printf 'bin\nshare')" ] || fail "unexpected top-level entries: $(ls "$p")"

cd / || exit 1
"$p/bin/velbrisk" --version | grep -q '^velbrisk ' || fail "velbrisk --version"
"$p/bin/velbrisk-tool" check >/dev/null || fail "check did not find the moved install's data"
printf '0-59 Up\n' >"$scratch/drive.txt"
"$p/bin/velbrisk-tool" replay --script "$scratch/drive.txt" --no-render \
    --telemetry "$scratch/found.csv" >/dev/null || fail "replay without --data"
"$p/bin/velbrisk-tool" replay --data "$p/share/velbrisk" --script "$scratch/drive.txt" \
    --no-render --telemetry "$scratch/named.csv" >/dev/null || fail "replay with --data"
cmp -s "$scratch/found.csv" "$scratch/named.csv" || fail "found and named data replay differently"

# Without its data the install must say so, not borrow the source tree's.
rm -rf "$p/share/velbrisk"
"$p/bin/velbrisk-tool" check >/dev/null 2>"$scratch/err" && fail "check ran with no data"
grep -q "data folder was not found" "$scratch/err" || fail "unclear message: $(cat "$scratch/err")"
echo "installed, moved, found its data from /: ok"
