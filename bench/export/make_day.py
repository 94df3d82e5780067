#!/usr/bin/env python3
"""Writes a busy day file for timing exports: 2,000 strokes of 50 four-unit steps (100,000
segments) spread over 1920 x 1080 world units, and 500 cards of three checklist or bullet lines.
The layout comes from a fixed seed, so every run times the same day.
Usage: make_day.py DAY_FILE
"""
import json
import math
import random
import sys

STROKES, STEPS, STEP = 2000, 50, 4.0
CARDS = 500
WIDTH, HEIGHT = 1920, 1080


def strokes(rng):
    out = []
    for stroke_id in range(1, STROKES + 1):
        x, y = rng.uniform(100, WIDTH - 100), rng.uniform(100, HEIGHT - 100)
        heading = rng.uniform(0, 2 * math.pi)
        for _ in range(STEPS):
            heading += rng.uniform(-0.4, 0.4)
            nx, ny = x + STEP * math.cos(heading), y + STEP * math.sin(heading)
            out.append({"p1_x": round(x, 2), "p1_y": round(y, 2), "p2_x": round(nx, 2), "p2_y": round(ny, 2),
                        "color_index": 0, "width": 2.5, "stroke_id": stroke_id})
            x, y = nx, ny
    return out


def cards(rng):
    out = []
    for i in range(CARDS):
        out.append({"id": f"card_{i + 1}", "content": f"[] task {i}\n[x] done {i}\n- note {i}",
                    "pos_x": rng.randrange(0, WIDTH - 150, 30), "pos_y": rng.randrange(0, HEIGHT - 90, 30),
                    "width": 150, "height": 90, "color_index": 0, "created_at": "2025-03-07T14:03:22+01:00"})
    return out


def main():
    rng = random.Random(7)
    day = {"scale": 1, "offset_x": 0, "offset_y": 0, "cards": cards(rng), "strokes": strokes(rng),
           "date": sys.argv[1].rsplit("/", 1)[-1][:10]}
    with open(sys.argv[1], "w") as f:
        json.dump(day, f)


if __name__ == "__main__":
    main()
