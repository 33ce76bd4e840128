#!/usr/bin/env python3
"""Draws the mascot's atlas page with ImageMagick and writes its atlas and
skeleton files:

  data/resolution/1024x768/skeleton/mascot.atlas and mascot.png
  data/skeleton/mascot.json

The mascot is a round blob (region "body") with a glow behind it drawn
additively (region "glow") and one arm, a strip mesh weighted between the body
and arm bones. "idle" (1 s) breathes and is meant to loop; "wave" lifts the
arm, brings it in front of the body and sends the event "mascot_wave" with the
text "hello". Run it again after changing anything here; the output is the
same bytes every time.
"""

import json
import math
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ATLAS_DIR = os.path.join(ROOT, "data", "resolution", "1024x768", "skeleton")
JSON_DIR = os.path.join(ROOT, "data", "skeleton")

PAGE = (256, 256)
# name: (x, y, width, height) on the page
REGIONS = {
    "body": (2, 2, 120, 120),
    "glow": (124, 2, 128, 128),
    "arm": (2, 126, 32, 96),
}

BODY_BONE_Y = 60
ARM_ORIGIN = (50.0, 0.0)  # in the body bone's space
ARM_ANGLE = 30.0          # degrees, the arm bone's setup rotation
ARM_ROWS = 5              # vertex rows along the arm strip
ARM_START = -8.0          # the strip starts a little inside the body


def draw_page(path):
    blue, ink = "#4fa3e0", "#1d5f8f"
    bx, by, bw, bh = REGIONS["body"]
    gx, gy, gw, gh = REGIONS["glow"]
    ax, ay, aw, ah = REGIONS["arm"]
    command = [
        "convert", "-size", "%dx%d" % PAGE, "xc:none",
        "(", "-size", "%dx%d" % (bw, bh), "xc:none",
        "-fill", blue, "-stroke", ink, "-strokewidth", "4", "-draw", "circle 60,62 60,6",
        "-stroke", "none", "-fill", "white", "-draw", "circle 42,50 42,38", "-draw", "circle 78,50 78,38",
        "-fill", "#202020", "-draw", "circle 45,53 45,46", "-draw", "circle 81,53 81,46",
        "-fill", "none", "-stroke", ink, "-strokewidth", "4", "-draw", "arc 40,62 80,92 20,160",
        ")", "-geometry", "+%d+%d" % (bx, by), "-composite",
        "(", "-size", "%dx%d" % (gw, gh), "radial-gradient:#FFF0A0FF-#FFF0A000",
        ")", "-geometry", "+%d+%d" % (gx, gy), "-composite",
        "(", "-size", "%dx%d" % (aw, ah), "xc:none",
        "-fill", blue, "-stroke", ink, "-strokewidth", "3", "-draw", "roundrectangle 4,2 27,93 10,10",
        "-fill", "white", "-stroke", ink, "-strokewidth", "2", "-draw", "circle 16,14 16,4",
        ")", "-geometry", "+%d+%d" % (ax, ay), "-composite",
        "-strip", "-define", "png:exclude-chunks=date,time", "PNG32:" + path,
    ]
    subprocess.run(command, check=True)


def atlas_text():
    lines = ["", "mascot.png", "size: %d,%d" % PAGE, "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for name, (x, y, w, h) in REGIONS.items():
        lines += [name, "  rotate: false", "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h),
                  "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def r3(value):
    value = round(value, 3)
    return int(value) if value == int(value) else value


def arm_mesh():
    """A strip of ARM_ROWS x 2 vertices. Image up runs along the arm bone's x
    axis (hand at the top), image left along its +y side. Each vertex is
    written as seen from the body bone (index 1) and the arm bone (index 2)."""
    _, _, width, height = REGIONS["arm"]
    cos_a, sin_a = math.cos(math.radians(ARM_ANGLE)), math.sin(math.radians(ARM_ANGLE))
    uvs, vertices, triangles = [], [], []
    for row in range(ARM_ROWS):
        t = row / (ARM_ROWS - 1)
        # Rows from the hand (t = 0) to the shoulder (t = 1); the shoulder
        # rows follow the body more, the hand rows only the arm.
        arm_weight = [1.0, 1.0, 0.8, 0.5, 0.25][row]
        for s in (0.0, 1.0):
            along = ARM_START + (1 - t) * height
            side = (0.5 - s) * width
            body_x = ARM_ORIGIN[0] + along * cos_a - side * sin_a
            body_y = ARM_ORIGIN[1] + along * sin_a + side * cos_a
            uvs += [r3(s), r3(t)]
            if arm_weight >= 1.0:
                vertices += [1, 2, r3(along), r3(side), 1]
            else:
                vertices += [2, 1, r3(body_x), r3(body_y), r3(1 - arm_weight),
                             2, r3(along), r3(side), r3(arm_weight)]
    for row in range(ARM_ROWS - 1):
        a = row * 2
        triangles += [a, a + 1, a + 2, a + 1, a + 3, a + 2]
    return {"type": "skinnedmesh", "uvs": uvs, "triangles": triangles, "vertices": vertices,
            "hull": ARM_ROWS * 2, "width": width, "height": height}


def bezier(ease_in, ease_out):
    return [ease_in, 0, 1 - ease_out, 1]


def skeleton():
    ease = bezier(0.25, 0.25)
    return {
        "skeleton": {"width": 220, "height": 220},
        "bones": [
            {"name": "root"},
            {"name": "body", "parent": "root", "length": 60, "y": BODY_BONE_Y},
            {"name": "arm", "parent": "body", "length": 80, "x": ARM_ORIGIN[0], "y": ARM_ORIGIN[1],
             "rotation": ARM_ANGLE},
        ],
        "slots": [
            {"name": "glow", "bone": "body", "color": "fff0a080", "attachment": "glow", "additive": True},
            {"name": "arm", "bone": "arm", "attachment": "arm"},
            {"name": "body", "bone": "body", "attachment": "body"},
        ],
        "skins": {"default": {
            "glow": {"glow": {"width": 220, "height": 220}},
            "arm": {"arm": arm_mesh()},
            "body": {"body": {"width": 120, "height": 120}},
        }},
        "events": {"mascot_wave": {"string": "hello"}},
        "animations": {
            "idle": {
                "bones": {
                    "body": {
                        "translate": [{"time": 0, "x": 0, "y": 0, "curve": ease},
                                      {"time": 0.5, "x": 0, "y": 6, "curve": ease},
                                      {"time": 1, "x": 0, "y": 0}],
                        "scale": [{"time": 0, "x": 1, "y": 1, "curve": ease},
                                  {"time": 0.5, "x": 1.03, "y": 0.97, "curve": ease},
                                  {"time": 1, "x": 1, "y": 1}],
                    },
                    "arm": {"rotate": [{"time": 0, "angle": 0, "curve": ease},
                                       {"time": 0.5, "angle": -8, "curve": ease},
                                       {"time": 1, "angle": 0}]},
                },
                "slots": {"glow": {"color": [{"time": 0, "color": "fff0a080", "curve": ease},
                                             {"time": 0.5, "color": "fff0a0ff", "curve": ease},
                                             {"time": 1, "color": "fff0a080"}]}},
            },
            "wave": {
                "bones": {"arm": {"rotate": [
                    {"time": 0, "angle": 0, "curve": ease},
                    {"time": 0.2, "angle": 70, "curve": ease},
                    {"time": 0.4, "angle": 40, "curve": ease},
                    {"time": 0.6, "angle": 70, "curve": ease},
                    {"time": 0.8, "angle": 40, "curve": ease},
                    {"time": 1.0, "angle": 70, "curve": ease},
                    {"time": 1.2, "angle": 0},
                ]}},
                "slots": {"glow": {"color": [{"time": 0, "color": "fff0a0ff"},
                                             {"time": 1.2, "color": "fff0a080"}]}},
                "drawOrder": [{"time": 0.1, "offsets": [{"slot": "arm", "offset": 1}]},
                              {"time": 1.1}],
                "events": [{"time": 0.6, "name": "mascot_wave"}],
            },
        },
    }


def to_json(value, indent=""):
    """Indented JSON with lists of plain values kept on one line."""
    inner = indent + " "
    if isinstance(value, dict):
        items = ['%s%s: %s' % (inner, json.dumps(k), to_json(v, inner)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + indent + "}"
    if isinstance(value, list) and any(isinstance(v, (dict, list)) for v in value):
        return "[\n" + ",\n".join(inner + to_json(v, inner) for v in value) + "\n" + indent + "]"
    return json.dumps(value)


def main():
    os.makedirs(ATLAS_DIR, exist_ok=True)
    os.makedirs(JSON_DIR, exist_ok=True)
    draw_page(os.path.join(ATLAS_DIR, "mascot.png"))
    with open(os.path.join(ATLAS_DIR, "mascot.atlas"), "w", newline="\n") as out:
        out.write(atlas_text())
    with open(os.path.join(JSON_DIR, "mascot.json"), "w", newline="\n") as out:
        out.write(to_json(skeleton()) + "\n")


if __name__ == "__main__":
    main()
