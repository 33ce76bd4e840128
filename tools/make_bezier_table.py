#!/usr/bin/env python3
"""Writes tests/skeleton/fixtures/bezier_table.csv: the progress y of timing
curves at fractions x of a key span, as the reference the skeleton runtime's
curves are tested against. A curve runs from (0, 0) to (1, 1) through two
control points; x(s) is solved for s by bisection in double precision, then
y(s) is taken. Columns: cx1, cy1, cx2, cy2, x, y."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "skeleton", "fixtures", "bezier_table.csv")

CURVES = [
    (0.25, 0.0, 0.75, 1.0),   # ease in and out
    (0.42, 0.0, 1.0, 1.0),    # ease in
    (0.0, 0.0, 0.58, 1.0),    # ease out
    (0.3, -0.4, 0.7, 1.4),    # overshoots at both ends
    (0.0, 1.0, 1.0, 0.0),     # steep start and end, flat middle
    (0.9, 0.1, 0.1, 0.9),     # x crawls in the middle
]


def cubic(s, p1, p2):
    r = 1 - s
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s ** 3


def solve(x, cx1, cx2):
    low, high = 0.0, 1.0
    for _ in range(100):
        mid = (low + high) / 2
        if cubic(mid, cx1, cx2) < x:
            low = mid
        else:
            high = mid
    return (low + high) / 2


def main():
    rows = ["cx1,cy1,cx2,cy2,x,y"]
    for cx1, cy1, cx2, cy2 in CURVES:
        for step in range(21):
            x = step / 20
            y = cubic(solve(x, cx1, cx2), cy1, cy2)
            rows.append("%g,%g,%g,%g,%.2f,%.9f" % (cx1, cy1, cx2, cy2, x, y))
    with open(OUT, "w", newline="\n") as out:
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
