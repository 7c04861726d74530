#!/usr/bin/env bash
# A time trial replayed with its ghost: the author's sprint drives ahead of
# a player who starts late, seen from behind (the chase camera), and the
# picture shows it in its own pale blue
# where the same replay without a ghost shows none of that colour.
set -uo pipefail
tool="$1"
data="$2"
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped"
    exit 77
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
printf '0 F3\n150-1000 Up\n' >"$scratch/late.txt"
shots() {
    "$tool" replay --data "$data" --trial sprint --script "$scratch/late.txt" --frames 241 \
        --screenshots "$scratch/$1" --every 240 "${@:2}" >/dev/null || exit 1
}
shots plain
shots ghost --ghost "$data/records/sprint.record"
# Pixels near the ghost's paint: blue well above red, and bright.
ghostly() {
    python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
w, h = struct.unpack(">II", data[16:24])
idat = b""
i = 8
while i < len(data):
    n = struct.unpack(">I", data[i:i + 4])[0]
    if data[i + 4:i + 8] == b"IDAT":
        idat += data[i + 8:i + 8 + n]
    i += 12 + n
raw = zlib.decompress(idat)
stride = w * 3
rows, prev = [], bytearray(stride)
pos = 0
for _ in range(h):
    f = raw[pos]
    line = bytearray(raw[pos + 1:pos + 1 + stride])
    pos += 1 + stride
    for x in range(stride):
        a = line[x - 3] if x >= 3 else 0
        b = prev[x]
        c = prev[x - 3] if x >= 3 else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
count = 0
for line in rows[150:]:
    for x in range(0, stride, 3):
        r, g, b = line[x], line[x + 1], line[x + 2]
        if b > 235 and g > 225 and r > 150 and b - r > 12 and g - r > 12:
            count += 1
print(count)
PY
}
plain=$(ghostly "$scratch/plain/frame000240.png")
ghost=$(ghostly "$scratch/ghost/frame000240.png")
echo "ghost-coloured pixels: $plain without the ghost, $ghost with it"
[ "$ghost" -gt $((plain + 200)) ] || { echo "FAIL: no ghost in the picture"; exit 1; }
echo PASS
