#!/usr/bin/env python3
"""Writes tests/kit/fixtures/spline_samples.txt: sample points of the cubic
curve through a list of points, computed apart from the program in double
precision with the well-known four-point cubic interpolation
    a0 = y3 - y2 - y0 + y1, a1 = y0 - y1 - a0, a2 = y2 - y0, a3 = y1,
    y(mu) = a0 mu^3 + a1 mu^2 + a2 mu + a3,
the curve parameter spread evenly over the segments, clamped to [0, 0.9999],
and the neighbours of the end segments clamped to the end points.

Format: a line "P x0 y0 x1 y1 ..." starts a case; each "S t x y" line after
it is one sample. Run again with: python3 tools/make_spline_reference.py
"""
import math
import os

CASES = [
    [(0, 0), (100, 0)],
    [(0, 0), (100, 50), (200, 0)],
    [(10, 20), (300, 40), (120, 250), (400, 400)],
    [(-50, 10), (0, 0), (25, -75), (90, 30), (160, 160), (200, 100)],
    [(512, 384), (512, 384), (100, 700)],
]
TS = [-0.5, 0.0, 0.05, 0.1, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.75, 0.8,
      0.9, 0.95, 0.9999, 1.0, 1.5]


def cubic(y0, y1, y2, y3, mu):
    a0 = y3 - y2 - y0 + y1
    a1 = y0 - y1 - a0
    a2 = y2 - y0
    a3 = y1
    return a0 * mu ** 3 + a1 * mu ** 2 + a2 * mu + a3


def sample(points, t):
    n = len(points)
    t = min(max(t, 0.0), 0.9999)
    along = t * (n - 1)
    i = int(math.floor(along))
    mu = along - i
    p0 = points[max(i - 1, 0)]
    p1 = points[i]
    p2 = points[i + 1]
    p3 = points[min(i + 2, n - 1)]
    return tuple(cubic(p0[k], p1[k], p2[k], p3[k], mu) for k in range(2))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "tests", "kit", "fixtures", "spline_samples.txt")
    lines = ["# Made by tools/make_spline_reference.py; do not edit."]
    for points in CASES:
        lines.append("P " + " ".join("%r %r" % (float(x), float(y)) for x, y in points))
        ts = list(TS) + [k / (len(points) - 1) for k in range(len(points) - 1)]
        for t in ts:
            x, y = sample(points, t)
            lines.append("S %.9g %.9g %.9g" % (t, x, y))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
