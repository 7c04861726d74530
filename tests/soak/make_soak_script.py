#!/usr/bin/env python3
"""Writes a long replay script of random play in the town: driving, walking,
camera switches, mouse moves, and runs into the solid blocks near the start.

Random play alone soon leaves the few solid blocks far behind, so every few
thousand frames the car is stopped and aimed at one of them. To aim, the
script so far is replayed with the tool to learn where the car stands, and a
turn is picked from a table of turns measured once on open ground (the car
moves the same anywhere on the flat). The same seed and the same game always
give the same script.

Usage: make_soak_script.py --tool VELBRISK_TOOL --data DATA --frames N [--seed S] > script
"""

import argparse
import csv
import math
import os
import random
import subprocess
import sys
import tempfile

CAMERA_KEYS = ["F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "V"]
# Centres of the solid blocks: their walls are what the car should hit.
SOLID_BLOCKS = [(27, -13), (27, 14), (-27, -13), (-27, 14), (27, -67)]
STOP_FRAMES = 600  # throttle off and handbrake on: long enough to stand still
MIN_RUN_UP = 25.0  # metres to a block's centre for a brisk pace at its wall


class Script:
    def __init__(self):
        self.lines = []
        self.frames = 0  # frames written so far
        self.driving = True

    def line(self, first, last, tokens):
        if last >= first and tokens:
            span = str(first) if first == last else f"{first}-{last}"
            self.lines.append(f"{span} {' '.join(tokens)}")

    def hold(self, n, tokens):
        self.line(self.frames, self.frames + n - 1, tokens)
        self.frames += n

    def toggle_walking(self):
        self.hold(1, ["P"])  # P held for exactly one frame switches once
        self.driving = not self.driving

    def text(self):
        return "\n".join(self.lines) + "\n"


class Tool:
    def __init__(self, tool, data, scratch):
        self.tool, self.data, self.scratch = tool, data, scratch

    def last_row(self, script_text, frames, data=None):
        """Replays the script and returns the last telemetry row."""
        path = os.path.join(self.scratch, "prefix.txt")
        telemetry = os.path.join(self.scratch, "prefix.csv")
        with open(path, "w") as f:
            f.write(script_text)
        subprocess.run([self.tool, "replay", "--data", data or self.data, "--script", path,
                        "--frames", str(frames), "--no-render", "--telemetry", telemetry],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(telemetry, newline="") as f:
            rows = list(csv.DictReader(f))
        return {k: float(v) for k, v in rows[-1].items()}


def forward(yaw):
    return (-math.sin(yaw), -math.cos(yaw))


def measure_turns(tool):
    """Relative pose after each turn (throttle and wheel held k frames, then a
    stop), measured on ground with nothing to hit."""
    empty = os.path.join(tool.scratch, "open-ground")
    os.makedirs(os.path.join(empty, "maps"), exist_ok=True)
    turns = [([], 0, 0.0, 0.0, 0.0)]
    for side in ("Left", "Right"):
        for k in range(3, 97, 3):
            text = f"0-{k - 1} Up {side}\n{k}-{k + STOP_FRAMES - 1} Down RControl\n"
            r = tool.last_row(text, k + STOP_FRAMES, data=empty)
            # Start pose is (0, 2) facing yaw 0: keep the move in the car's frame.
            turns.append(([side], k, r["car_x"], r["car_z"] - 2.0, r["car_yaw"]))
    return turns


def measure_run_up(tool):
    """Distance covered from standstill after each frame of full throttle."""
    empty = os.path.join(tool.scratch, "open-ground")
    path = os.path.join(tool.scratch, "straight.txt")
    telemetry = os.path.join(tool.scratch, "straight.csv")
    with open(path, "w") as f:
        f.write("0-1799 Up\n")
    subprocess.run([tool.tool, "replay", "--data", empty, "--script", path, "--frames", "1800",
                    "--no-render", "--telemetry", telemetry], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(telemetry, newline="") as f:
        return [2.0 - float(row["car_z"]) for row in csv.DictReader(f)]


def random_drive(s, rng, n):
    end = s.frames + n
    while s.frames < end:
        m = min(rng.randint(10, 90), end - s.frames)
        keys = []
        r = rng.random()
        if r < 0.4:
            keys.append("Up")
        elif r < 0.8:
            keys.append("Down")
        if rng.random() < 0.4:
            # Short taps of the wheel: held long, it spins the car on the spot.
            tap = min(rng.randint(3, 30), m)
            s.line(s.frames, s.frames + tap - 1, [rng.choice(["Left", "Right"])])
        if rng.random() < 0.05:
            keys.append("RControl")
        s.hold(m, keys)


def random_walk(s, rng, n):
    end = s.frames + n
    while s.frames < end:
        m = min(rng.randint(10, 180), end - s.frames)
        keys = [k for k in ("Up", "Down", "Left", "Right") if rng.random() < 0.3]
        if rng.random() < 0.5:
            # Turn the walker and tilt the view, spread over the stretch.
            s.line(s.frames, s.frames + m - 1,
                   [f"mx={rng.randint(-40, 40)}", f"my={rng.randint(-20, 20)}"])
        s.hold(m, keys)


def sprinkle(s, rng, first, last):
    """Camera switches and stray mouse moves at random frames of a stretch."""
    for _ in range(rng.randint(0, 6)):
        f = rng.randint(first, last)
        s.line(f, f, [rng.choice(CAMERA_KEYS)])
    for _ in range(rng.randint(0, 10)):
        f = rng.randint(first, last)
        s.line(f, f, [f"mx={rng.randint(-300, 300)}", f"my={rng.randint(-100, 100)}"])


def aim(pose, turns, rng):
    """The turn and block that leave the car best pointed at a block's wall
    from far enough away; returns (turn, distance to the block's centre)."""
    best = []
    x, z, yaw = pose["car_x"], pose["car_z"], pose["car_yaw"]
    for turn in turns:
        keys, k, dx, dz, dyaw = turn
        # The measured move, turned from the start heading into the car's own.
        c, s_ = math.cos(-yaw), math.sin(-yaw)
        px, pz = x + c * dx - s_ * dz, z + s_ * dx + c * dz
        fx, fz = forward(yaw + dyaw)
        for bx, bz in SOLID_BLOCKS:
            tx, tz = bx - px, bz - pz
            d = math.hypot(tx, tz)
            if d < MIN_RUN_UP:
                continue
            off = abs(math.atan2(fx * tz - fz * tx, fx * tx + fz * tz))
            best.append((off, rng.random(), turn, d))
    best.sort(key=lambda b: (round(b[0], 1), b[1]))
    return (best[0][2], best[0][3]) if best else (turns[0], MIN_RUN_UP)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--frames", type=int, required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--aim-every", type=int, default=4000)
    args = ap.parse_args()
    rng = random.Random(args.seed)

    with tempfile.TemporaryDirectory() as scratch:
        tool = Tool(os.path.abspath(args.tool), os.path.abspath(args.data), scratch)
        turns = measure_turns(tool)
        run_up = measure_run_up(tool)
        s = Script()
        s.lines.append(f"# random play, {args.frames} frames, seed {args.seed}")
        while s.frames < args.frames:
            # A stretch of random play, on foot now and then.
            play_end = s.frames + rng.randint(args.aim_every // 3, args.aim_every)
            while s.frames < play_end:
                first = s.frames
                n = rng.randint(200, 900)
                (random_drive if s.driving else random_walk)(s, rng, n)
                sprinkle(s, rng, first, s.frames - 1)
                if rng.random() < 0.4:
                    s.toggle_walking()
            if not s.driving:
                s.toggle_walking()
            # Stand still, find the car, turn towards a block and run at it.
            # The car never quite comes to rest after a spin, so a turn lands
            # only roughly where it was measured: from far off, hop closer
            # and aim again.
            for attempt in range(4):
                s.hold(STOP_FRAMES, ["Down", "RControl"])
                pose = tool.last_row(s.text(), s.frames)
                (keys, k, _, _, _), distance = aim(pose, turns, rng)
                print(f"aim at frame {s.frames}: car at ({pose['car_x']:.1f}, "
                      f"{pose['car_z']:.1f}) speed {pose['car_speed']:.2f}, turn {keys} {k}, "
                      f"block {distance:.1f} m away", file=sys.stderr)
                if k:
                    s.hold(k, ["Up"] + keys)
                    s.hold(STOP_FRAMES, ["Down", "RControl"])
                far = distance > 70 and attempt < 3
                run = min(distance - 40, 120) if far else distance
                frames_needed = next((i for i, d in enumerate(run_up) if d >= run), len(run_up))
                s.hold(frames_needed + (0 if far else 60), ["Up"])
                if not far:
                    break
        sys.stdout.write(s.text())


if __name__ == "__main__":
    main()
