#!/usr/bin/env python3
"""Writes the planet files of the edition's city map from the shipped world.

    python3 tools/planet/make_planet_layers.py [DATA]   (default: the data/ folder beside tools/)

Reads the games list DATA/data/pellix_morv.xml and the episodes of its main
line (the first package and those its "next" links lead to), and writes
DATA/resolution/1024x768/planet/planet.xml and planet_meta.xml:

- a first layer "city_map", the map the elements stand on;
- a layer for each start element of the first episode, around the map's
  centre;
- for the first episode, a layer for one element in every FIRST_SPACING of
  its finds, taken in the order a player meets them (fewest steps from the
  start first, then the table's order): a new player is shown the planet as
  a reward now and then, not after every other find;
- for the later episodes, a layer for each of some forty elements that lie
  one to three reactions from their episode's start set (the fewest steps
  over the episodes), spread over the rest of the map, so that the planet's
  missions keep finding targets;
- last, the clouds "cloud_01" to "cloud_NN" over the map, which the planet
  widget turns around the planet centre.

Positions are design pixels on a map of MAP_W x MAP_H; every element picture
is PICTURE x PICTURE. The output depends on the world only: run it again after
the world changed.
"""

import csv
import hashlib
import math
import os
import sys
import xml.etree.ElementTree as ET

MAP_W, MAP_H = 1536, 1152
PICTURE = 96
# How many elements of each depth the map shows.
QUOTAS = {1: 16, 2: 13, 3: 8}
# The first episode shows one find in this many on the map; the first of
# them is the find at FIRST_OFFSET in the order a player meets them.
FIRST_SPACING, FIRST_OFFSET = 8, 2
# Each cloud: its top left corner on the map; every cloud is CLOUD_W x CLOUD_H.
CLOUDS = [(80, 120), (1060, 300), (420, 820)]
CLOUD_W, CLOUD_H = 360, 180
# The screen first shows the map centred in the design area (1024 x 768),
# the toolbar covering its bottom TOOLBAR_H. A drag moves the map only until
# its edge meets the window's: in a window as wide as 16:9 the strips beside
# that first view are narrower than a picture, so element pictures keep to
# its columns; above and below it a row of pictures fits. No picture
# straddles the first view's edges (a circle cut there looks like half a
# button), and each keeps MARGIN clear of them.
DESIGN_W, DESIGN_H = 1024, 768
TOOLBAR_H = 60
MARGIN = 4
# The start ring stands on a round plaza of this radius about the map's
# centre (make_planet_pictures.py draws it); no other picture touches it.
PLAZA_R = 230
# The screen's mission panel and the "new mission" arrows that point at its
# slots, each text above its arrow, in the first view's design pixels
# (planet.xml's "missions" and the right-pointing tutorial arrow, swaying
# MISSION_SWAY to either side): no picture stands under them, where the
# panel would hide it or the text would be written over it.
MISSIONS_X, MISSIONS_Y, SLOT_W, SLOT_H, SLOT_STEP, SLOTS = 792, 80, 216, 72, 80, 3
ARROW_BOXES = [(-212, -146, 196, 110), (-64, -32, 64, 64)]
MISSION_SWAY = 6


def main_line(games_list):
    root = ET.parse(games_list).getroot()
    packages = {p.get("name"): p for p in root.findall("Package")}
    order = [p.get("name") for p in root.findall("Package")]
    line, name = [], order[0]
    while name in packages and name not in line:
        line.append(name)
        name = packages[name].get("next", "")
    folder = os.path.dirname(games_list)
    return [(n, os.path.join(folder, packages[n].get("file"))) for n in line]


def read_episode(path):
    folder = os.path.dirname(path)
    root = ET.parse(path).getroot()
    start = [e.text.strip() for e in root.find("Start").findall("Element")]
    reactions = []
    with open(os.path.join(folder, root.find("Reactions").text.strip()), newline="") as table:
        for row in csv.reader(table):
            cells = [c.strip() for c in row if c.strip()]
            if len(cells) >= 3:
                reactions.append((cells[:2], cells[2:]))
    return start, reactions


def depths(start, reactions):
    """The step in which each element is first reached from the start set;
    what a step reaches is a source only in the next one."""
    depth = {name: 0 for name in start}
    remaining = list(reactions)
    step = 0
    while remaining:
        step += 1
        usable = [r for r in remaining if all(s in depth for s in r[0])]
        if not usable:
            break
        remaining = [r for r in remaining if r not in usable]
        for _, results in usable:
            for name in results:
                depth.setdefault(name, step)
    return depth


def meeting_order(start, reactions):
    """The finds of an episode one to three reactions from its start, in the
    order a player meets them: by the fewest steps from the start, then by
    the first row of the table that makes them."""
    depth = depths(start, reactions)
    first_row = {}
    for row, (_, results) in enumerate(reactions):
        for name in results:
            first_row.setdefault(name, row)
    finds = [n for n in depth if 1 <= depth[n] <= 3 and n in first_row]
    return sorted(finds, key=lambda n: (depth[n], first_row[n], n))


def jitter(name, span):
    digest = hashlib.sha256(name.encode("utf-8")).digest()
    return (digest[0] % span, digest[1] % span)


def layer(name, path, x, y, w, h):
    return '<Layer name="%s" path="%s" x="%d" y="%d" width="%d" height="%d"/>' % (name, path, x, y, w, h)


def build(data):
    line = main_line(os.path.join(data, "data", "pellix_morv.xml"))
    first_start = None
    first_chosen = []
    first_names = set()
    best = {}
    for package, path in line:
        start, reactions = read_episode(path)
        if first_start is None:
            first_start = start
            order = meeting_order(start, reactions)
            first_chosen = order[FIRST_OFFSET::FIRST_SPACING]
            first_names = set(order)
            continue
        for name, d in depths(start, reactions).items():
            if 1 <= d <= 3 and (name not in best or d < best[name][0]):
                best[name] = (d, package)
    chosen = list(first_chosen)
    for d in sorted(QUOTAS):
        pool = sorted((n for n, (depth, _) in best.items()
                       if depth == d and n not in first_start and n not in first_names),
                      key=lambda n: (hashlib.sha256(n.encode("utf-8")).hexdigest(), n))
        chosen.extend(sorted(pool[:QUOTAS[d]]))

    lines = ["<!-- Generated by tools/planet/make_planet_layers.py from the shipped world: run it again",
             "     after the world changed. The city map, then the first episode's start elements",
             "     around its centre, then one in every %d of the first episode's finds and" % FIRST_SPACING,
             "     elements one to three reactions from the later episodes' starts, and the",
             "     clouds over them all. -->",
             layer("city_map", "city/map", 0, 0, MAP_W, MAP_H)]
    cx, cy = MAP_W // 2, MAP_H // 2
    ring = len(first_start)
    for i, name in enumerate(first_start):
        # A small ring of 160 around the centre, starting straight up.
        a = 2 * math.pi * i / ring
        x = int(round(cx + 160 * math.sin(a))) - PICTURE // 2
        y = int(round(cy - 160 * math.cos(a))) - PICTURE // 2
        lines.append(layer(name, "elements/" + name, x, y, PICTURE, PICTURE))
    # The rest on a grid of cells off the plaza and inside the bands above,
    # each picture shifted a little within its cell so the map does not look
    # ruled.
    cell = 100
    view_x = ((MAP_W - DESIGN_W) // 2, (MAP_W + DESIGN_W) // 2)
    view_y = ((MAP_H - DESIGN_H) // 2, (MAP_H + DESIGN_H) // 2 - TOOLBAR_H)

    def starts(low, high):
        count = (high - low) // cell
        first = low + (high - low - count * cell) // 2
        return [first + i * cell for i in range(count)]

    xs = starts(view_x[0] + MARGIN, view_x[1] - MARGIN)
    ys = (starts(MARGIN, view_y[0] - MARGIN) + starts(view_y[0] + MARGIN, view_y[1] - MARGIN) +
          starts(view_y[1] + MARGIN, MAP_H - TOOLBAR_H - MARGIN))

    def off_plaza(x, y):
        nearest_x, nearest_y = min(max(cx, x), x + cell), min(max(cy, y), y + cell)
        return (nearest_x - cx) ** 2 + (nearest_y - cy) ** 2 > PLAZA_R ** 2

    def mission_boxes():
        # The arrow's tip stands left of the slot's centre by the slot's
        # width over 2.2, as the tutorials place a right-pointing arrow.
        boxes = [(MISSIONS_X, MISSIONS_Y, SLOT_W, SLOT_STEP * (SLOTS - 1) + SLOT_H)]
        for slot in range(SLOTS):
            tip_x = MISSIONS_X + SLOT_W / 2 - SLOT_W / 2.2
            tip_y = MISSIONS_Y + slot * SLOT_STEP + SLOT_H / 2
            for x, y, w, h in ARROW_BOXES:
                boxes.append((tip_x + x - MISSION_SWAY, tip_y + y, w + 2 * MISSION_SWAY, h))
        return boxes

    def clear_of_missions(x, y):
        # The cell in the first view's coordinates.
        left, top = x - view_x[0], y - view_y[0]
        return all(left + cell <= bx or bx + bw <= left or top + cell <= by or by + bh <= top
                   for bx, by, bw, bh in mission_boxes())

    cells = [(x, y) for y in ys for x in xs if off_plaza(x, y) and clear_of_missions(x, y)]
    if len(chosen) > len(cells):
        raise SystemExit("%d elements for %d places on the map" % (len(chosen), len(cells)))
    chosen.sort()
    for i, name in enumerate(chosen):
        x, y = cells[i * len(cells) // len(chosen)]
        dx, dy = jitter(name, cell - PICTURE)
        lines.append(layer(name, "elements/" + name, x + dx, y + dy, PICTURE, PICTURE))
    for i, (x, y) in enumerate(CLOUDS, 1):
        name = "cloud_%02d" % i
        lines.append(layer(name, "clouds/" + name, x, y, CLOUD_W, CLOUD_H))
    return "\n".join(lines) + "\n"


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    data = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "data")
    folder = os.path.join(data, "resolution", "1024x768", "planet")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "planet.xml"), "w", encoding="utf-8") as out:
        out.write(build(data))
    with open(os.path.join(folder, "planet_meta.xml"), "w", encoding="utf-8") as out:
        out.write('<!-- The planet\'s scale; the city map is drawn at its own size. -->\n<Planet scale="1.0"/>\n')
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
