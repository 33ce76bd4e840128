#!/usr/bin/env python3
"""Writes the planet files of the edition's city map from the shipped world.

    python3 tools/planet/make_planet_layers.py [DATA]   (default: the data/ folder beside tools/)

Reads the games list DATA/data/pellix_morv.xml and the episodes of its main
line (the first package and those its "next" links lead to), and writes
DATA/resolution/1024x768/planet/planet.xml and planet_meta.xml:

- a first layer "city_map", the map the elements stand on;
- a layer for each start element of the first episode, around the map's
  centre;
- a layer for a few finds of each main episode, at most one for every
  FINDS_PER_PICTURE of its finds, each found in no other main episode. A
  find with a picture takes the player to the planet, so the pictures are
  rewards now and then, on any route a player takes: the tool walks ROUTES
  random routes through each episode (each step a reaction drawn evenly
  among those that make something new) and picks, one at a time, the find
  that least often comes within WINDOW finds of another picture or among
  the first EARLY finds beside another. It stops short when the next pick
  would bring three pictures within WINDOW finds, or three among the first
  EARLY, on a walked route or on more than one in UNSEEN_CLUSTERS of as many
  routes it did not walk. In the first episode the first pick is the first pairing of two
  different start elements in its table that opens a group of its own, so a
  new player meets the planet early; the second is two or three reactions
  from the start, so the planet's missions have a target from the first
  reactions on; and on the route that takes the table's reactions in order
  no two pictures come within WINDOW finds;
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
import random
import sys
import xml.etree.ElementTree as ET

MAP_W, MAP_H = 1536, 1152
PICTURE = 96
# Finds of an episode, at the least, for each one with a picture on the map.
FINDS_PER_PICTURE = 25
# The random routes the choice is weighed on; the span of finds within which
# a second visit to the planet follows too closely; the first finds of a
# route, which hold two pictures at most.
ROUTES, WINDOW, EARLY = 1000, 5, 20
# What three pictures close together on one walked route cost: more than
# any number of pairs; and what two among the first EARLY finds cost, so
# that a third there stays far from likely.
CLUSTER = 10 ** 6
EARLY_PAIR = 200
UNSEEN_CLUSTERS = 500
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


def read_groups(path):
    """The group of each element of the episode, from its element list."""
    folder = os.path.dirname(path)
    root = ET.parse(path).getroot()
    elements = ET.parse(os.path.join(folder, root.find("Elements").text.strip())).getroot()
    return {e.text.strip(): e.get("group") for e in elements.findall("Element")}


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


def walk(start, reactions, choose):
    """The finds of one route through an episode: each step makes the
    reaction `choose` takes from those (in table order) whose sources are
    known and that make something unknown, until none is left. Maps each
    find to the number of the step that made it."""
    known, found = set(start), {}
    users = {}
    for i, (sources, _) in enumerate(reactions):
        for name in set(sources):
            users.setdefault(name, []).append(i)
    missing = [len(set(sources) - known) for sources, _ in reactions]
    ready = {i for i, n in enumerate(missing) if n == 0}
    step = 0
    while True:
        ready = {i for i in ready if any(r not in known for r in reactions[i][1])}
        if not ready:
            return found
        for name in reactions[choose(sorted(ready))][1]:
            if name in known:
                continue
            known.add(name)
            found[name] = step
            for i in users.get(name, []):
                missing[i] -= 1
                if missing[i] == 0:
                    ready.add(i)
        step += 1


def random_routes(seed, start, reactions):
    routes = []
    for n in range(ROUTES):
        draw = random.Random("%s:%d" % (seed, n))
        routes.append(walk(start, reactions, lambda ready: ready[draw.randrange(len(ready))]))
    return routes


def crowding(marks):
    """What one route's pictures cost a player, from the steps that bring
    them: a little for each picture that follows another within WINDOW
    finds, the more the closer, and for each two among the first EARLY;
    much for three within WINDOW finds or three among the first EARLY."""
    marks = sorted(marks)
    cost = 0
    for i in range(1, len(marks)):
        gap = marks[i] - marks[i - 1]
        if gap < WINDOW:
            cost += (WINDOW + 1 - gap) ** 2
        if i >= 2 and marks[i] - marks[i - 2] < WINDOW:
            cost += CLUSTER
    early = sum(1 for m in marks if m < EARLY)
    cost += EARLY_PAIR * early * (early - 1) // 2
    if early > 2:
        cost += CLUSTER
    return cost


def welcome_find(start, reactions, groups):
    """The first pairing of two different start elements in the table whose
    result opens a group that no start element is in."""
    opened = {groups.get(name) for name in start}
    for sources, results in reactions:
        if len(set(sources)) == 2 and all(s in start for s in sources):
            for name in results:
                if groups.get(name) not in opened:
                    return name
    return None


def choose_pictures(line):
    """The finds of the main episodes that carry a picture, in line order of
    their episodes."""
    seen = {}
    episodes = []
    for package, path in line:
        start, reactions = read_episode(path)
        for name in set(start) | {r for _, results in reactions for r in results}:
            seen[name] = seen.get(name, 0) + 1
        episodes.append((package, path, start, reactions))
    chosen = []
    for number, (package, path, start, reactions) in enumerate(episodes):
        routes = random_routes(package, start, reactions)
        # Routes the choice never saw: a pick that crowds more than one in
        # UNSEEN_CLUSTERS of them is taken back, since a choice fitted to the
        # routes it was made on crowds others more often than they show.
        unseen = random_routes(package + ":unseen", start, reactions)
        finds = set(routes[0])
        # The window test's order: the table's first reaction that makes
        # something new, each time.
        ordered = walk(start, reactions, lambda ready: ready[0]) if number == 0 else {}
        picked = []
        wanted = round(len(finds) / FINDS_PER_PICTURE)
        # Only what no other main episode holds: a picture then comes in
        # one episode only, as often as that episode's choice allows.
        candidates = sorted(name for name in finds if seen[name] == 1)
        marks = [[route[name] for name in picked] for route in routes]

        def cost(name):
            total = sum(crowding(m + [route[name]]) for m, route in zip(marks, routes))
            if ordered:
                steps = sorted([ordered[p] for p in picked] + [ordered[name]])
                if any(b - a < WINDOW for a, b in zip(steps, steps[1:])):
                    total += 10 ** 9
            return total

        def crowds_unseen(name):
            together = picked + [name]
            crowded = sum(crowding([route[n] for n in together]) >= CLUSTER for route in unseen)
            return crowded * UNSEEN_CLUSTERS > len(unseen)

        def take(pool, limit=None):
            """Picks the least crowding of the pool. With a limit, only one
            that costs less than it on the walked routes and crowds few
            unseen ones; false when there is none."""
            costs = {name: cost(name) for name in pool}
            for name in sorted(pool, key=lambda n: (costs[n], n)):
                if limit is not None:
                    if costs[name] >= limit:
                        return False
                    if crowds_unseen(name):
                        continue
                picked.append(name)
                candidates.remove(name)
                for m, route in zip(marks, routes):
                    m.append(route[name])
                return True
            return False

        if number == 0:
            welcome = welcome_find(start, reactions, read_groups(path))
            if welcome not in candidates:
                raise SystemExit("%s: no pairing of start elements opens a group of its own" % package)
            take([welcome])
            depth = depths(start, reactions)
            take([name for name in candidates if 2 <= depth.get(name, 0) <= 3])
        # Fewer pictures than wanted rather than one that brings a walked
        # route, or an unseen one, three visits close together.
        while len(picked) < wanted and candidates and take(candidates, CLUSTER):
            pass
        chosen.extend(picked)
    return chosen


def jitter(name, span):
    digest = hashlib.sha256(name.encode("utf-8")).digest()
    return (digest[0] % span, digest[1] % span)


def layer(name, path, x, y, w, h):
    return '<Layer name="%s" path="%s" x="%d" y="%d" width="%d" height="%d"/>' % (name, path, x, y, w, h)


def build(data):
    line = main_line(os.path.join(data, "data", "pellix_morv.xml"))
    first_start, _ = read_episode(line[0][1])
    chosen = choose_pictures(line)

    lines = ["<!-- Generated by tools/planet/make_planet_layers.py from the shipped world: run it again",
             "     after the world changed. The city map, then the first episode's start elements",
             "     around its centre, then at most one in every %d finds of each main episode, chosen" % FINDS_PER_PICTURE,
             "     so that few routes meet two of them close together, and the clouds over them all. -->",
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
