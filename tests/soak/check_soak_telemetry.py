#!/usr/bin/env python3
"""Checks the telemetry of a soak run: the expected number of rows, every car
and walker value finite, and wall hits seen. A hit shows as the car losing more than half of a brisk
pace between two frames: the knock off a solid block's wall. Brakes and
handbrake take seconds to do that.

Usage: check_soak_telemetry.py TELEMETRY.csv FRAMES MIN_HITS
Prints one line of figures; exits 1 when a check fails."""

import csv
import math
import sys

BRISK = 10.0  # speeds below this may be lost to friction within a frame or two


def main():
    path, frames, min_hits = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    problems = []
    rows = 0
    hits = 0
    hit_frames = []
    farthest = 0.0
    walking_frames = 0
    with open(path, newline="") as f:
        reader = csv.reader(f)
        header = next(reader)
        watched = [i for i, name in enumerate(header) if name.startswith(("car_", "walker_"))]
        speed = header.index("car_speed")
        driving = header.index("driving")
        cx, cz = header.index("car_x"), header.index("car_z")
        last_speed = 0.0
        for row in reader:
            rows += 1
            for i in watched:
                if not math.isfinite(float(row[i])):
                    if len(problems) < 10:
                        problems.append(f"frame {row[0]}: {header[i]} = {row[i]}")
            s = float(row[speed])
            if last_speed > BRISK and abs(s) < 0.5 * last_speed:
                hits += 1
                if len(hit_frames) < 8:
                    hit_frames.append(row[0])
            last_speed = s
            walking_frames += row[driving] == "0"
            farthest = max(farthest, math.hypot(float(row[cx]), float(row[cz])))
    if rows != frames:
        problems.append(f"{rows} telemetry rows, expected {frames}")
    if hits < min_hits:
        problems.append(f"{hits} wall hits, expected at least {min_hits}")
    print(f"rows={rows} wall_hits={hits} first_hits={','.join(hit_frames)} "
          f"walking_frames={walking_frames} car_farthest={farthest:.1f}")
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
