#!/usr/bin/python3
"""Draws the pictures of the planet's layers into
DATA/resolution/1024x768/planet/images/:

    /usr/bin/python3 tools/planet/make_planet_pictures.py [DATA]   (default: data/ beside tools/)

- background.png (1024x768): the night sky behind the planet;
- map.png: the city map the element layers stand on, as large as its layer
  and opaque to its edges;
- one picture per element layer, at its layer's size: the element's own
  picture cut from the element atlases (tools/element_pictures draws them) on
  a round plate, so the planet shows what the games show;
- cloud_NN.png: soft white clouds, one per "cloud_NN" layer, fading to
  nothing on every side;
- mission_slot.png (112x88): the opaque plate of a mission slot of the
  screen's mission panel, its element card above its count-down, dark
  enough for both to stand out beside any part of the map.

Every picture named by a "path" of planet.xml is written, and a picture in
the folder that neither planet.xml nor a layout names is removed; run
make_planet_layers.py first. The same inputs give the same bytes. Run it with
Debian's python3, which has python3-pil.
"""

import hashlib
import os
import random
import re
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops, ImageDraw, ImageFilter

IMAGE_SET = os.path.join("resolution", "1024x768")
SS = 4  # supersampling of drawn shapes


def read_layers(path):
    # The planet file has no single root: wrap it to parse it.
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    root = ET.fromstring("<Planet>" + text + "</Planet>")
    return [layer.attrib for layer in root.findall("Layer")]


def read_atlas(folder):
    # A "Background" and a "Layout" at the top level: wrap them to parse them.
    with open(os.path.join(folder, "elements.xml"), encoding="utf-8") as handle:
        text = handle.read()
    if text.startswith("<?xml"):
        text = text[text.index("?>") + 2:]
    root = ET.fromstring("<Atlas>" + text + "</Atlas>").find("Background")
    size = root.find("Size")
    cell = (int(size.get("width")), int(size.get("height")))
    # Cells stand "margin" in from the sheet's edge and "spacing" apart: a
    # crop that ignored them took a strip of the neighbour's picture.
    margin, spacing = int(size.get("margin", "0")), int(size.get("spacing", "0"))
    cells = {}
    for layer in root.findall("Layer"):
        x, y = int(layer.get("x")), int(layer.get("y"))
        cells[layer.get("name")] = (layer.get("path"), margin + x * (cell[0] + spacing),
                                    margin + y * (cell[1] + spacing))
    return cell, cells


def save(image, path):
    image.save(path, optimize=True)


def seeded(name):
    return random.Random(int(hashlib.sha256(name.encode("utf-8")).hexdigest()[:16], 16))


def background(width, height):
    image = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / (height - 1)
        draw.line([(0, y), (width, y)], fill=(int(8 + 14 * t), int(10 + 22 * t), int(30 + 40 * t)))
    rng = seeded("background")
    for _ in range(220):
        x, y = rng.randrange(width), rng.randrange(height)
        v = rng.randrange(120, 256)
        r = rng.choice((0, 0, 0, 1))
        draw.ellipse([x - r, y - r, x + r, y + r], fill=(v, v, min(255, v + 20)))
    return image


def city_map(width, height):
    big = Image.new("RGBA", (width * SS // 2, height * SS // 2), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    s = SS // 2
    # Land inside a rim of sand. The camera stops with the map's edge on the
    # window's edge, so the picture covers its layer to every edge and
    # corner: anything see-through there showed the sky behind it.
    draw.rectangle([0, 0, width * s, height * s], fill=(226, 206, 150, 255))
    draw.rounded_rectangle([16 * s, 16 * s, (width - 16) * s, (height - 16) * s], radius=104 * s, fill=(122, 170, 98, 255))
    rng = seeded("city_map")
    # City blocks on a grid of streets.
    block = 128
    for bx in range(block // 2, width - block // 2, block):
        for by in range(block // 2, height - block // 2, block):
            shade = rng.randrange(150, 200)
            draw.rounded_rectangle([(bx + 14) * s, (by + 14) * s, (bx + block - 14) * s, (by + block - 14) * s],
                                   radius=10 * s, fill=(shade, shade - 10, shade - 30, 255))
    for x in range(block // 2, width, block):
        draw.line([(x * s, 40 * s), (x * s, (height - 40) * s)], fill=(92, 92, 100, 255), width=10 * s)
    for y in range(block // 2, height, block):
        draw.line([(40 * s, y * s), ((width - 40) * s, y * s)], fill=(92, 92, 100, 255), width=10 * s)
    # A central square.
    cx, cy = width // 2, height // 2
    draw.ellipse([(cx - 230) * s, (cy - 230) * s, (cx + 230) * s, (cy + 230) * s], fill=(196, 214, 160, 255))
    return big.resize((width, height), Image.LANCZOS)


def element_picture(atlas_folder, atlas, name, width, height):
    (cw, ch), cells = atlas
    image = Image.new("RGBA", (width * SS, height * SS), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([2 * SS, 2 * SS, (width - 2) * SS, (height - 2) * SS], fill=(255, 255, 255, 230),
                 outline=(60, 70, 90, 255), width=3 * SS)
    image = image.resize((width, height), Image.LANCZOS)
    if name in cells:
        sheet, x, y = cells[name]
        with Image.open(os.path.join(atlas_folder, sheet)) as atlas_image:
            cell = atlas_image.convert("RGBA").crop((x, y, x + cw, y + ch))
        side = int(min(width, height) * 0.72)
        cell = cell.resize((side, side), Image.LANCZOS)
        image.alpha_composite(cell, ((width - side) // 2, (height - side) // 2))
    else:
        print(f"warning: no element picture for '{name}'", file=sys.stderr)
    return image


def mission_slot(width, height):
    image = Image.new("RGBA", (width * SS, height * SS), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    # Opaque: the map's streets and pictures never show through the plate.
    draw.rounded_rectangle([2 * SS, 2 * SS, (width - 2) * SS, (height - 2) * SS], radius=14 * SS,
                           fill=(34, 40, 72, 255), outline=(255, 224, 102, 255), width=3 * SS)
    # A lighter band along the top, as on the game's buttons.
    draw.rounded_rectangle([7 * SS, 7 * SS, (width - 7) * SS, (height // 2) * SS], radius=10 * SS,
                           fill=(70, 80, 126, 255))
    return image.resize((width, height), Image.LANCZOS)


def cloud(name, width, height):
    rng = seeded(name)
    mask = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(mask)
    for _ in range(9):
        r = rng.randrange(height // 5, height // 3)
        x = rng.randrange(r, width - r)
        y = rng.randrange(r, height - r)
        draw.ellipse([x - r, y - r, x + r, y + r], fill=200)
    mask = mask.filter(ImageFilter.GaussianBlur(height / 14))
    # The puffs reach the picture's sides, where the blur leaves them
    # half-opaque: cut there, the cloud showed straight edges over the map
    # (diagonal ones where the map turns). A feathered oval fades every
    # side to nothing.
    margin = height // 6
    fade = Image.new("L", (width, height), 0)
    ImageDraw.Draw(fade).ellipse([margin, margin, width - 1 - margin, height - 1 - margin], fill=255)
    fade = fade.filter(ImageFilter.GaussianBlur(margin / 3))
    mask = ImageChops.multiply(mask, fade)
    image = Image.new("RGBA", (width, height), (255, 255, 255, 0))
    image.putalpha(mask)
    return image


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    data = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "data")
    folder = os.path.join(data, IMAGE_SET, "planet")
    images = os.path.join(folder, "images")
    os.makedirs(images, exist_ok=True)
    atlas_folder = os.path.join(data, IMAGE_SET, "elements")
    atlas = read_atlas(atlas_folder)

    written = {"background.png", "mission_slot.png"}
    save(background(1024, 768), os.path.join(images, "background.png"))
    save(mission_slot(112, 88), os.path.join(images, "mission_slot.png"))
    for layer in read_layers(os.path.join(folder, "planet.xml")):
        name, path = layer.get("name", ""), layer.get("path", "")
        width, height = int(layer.get("width", "0")), int(layer.get("height", "0"))
        file_name = path.rsplit("/", 1)[-1] + ".png"
        if not width or not height:
            raise SystemExit(f"layer '{name}' has no size to draw its picture at")
        if name == "city_map":
            image = city_map(width, height)
        elif name.startswith("cloud_"):
            image = cloud(name, width, height)
        else:
            image = element_picture(atlas_folder, atlas, name, width, height)
        save(image, os.path.join(images, file_name))
        written.add(file_name)

    # A picture of a layer the planet file no longer has is shipped for
    # nothing, unless a layout shows it.
    named = layout_pictures(os.path.join(data, "aspect"))
    for file_name in sorted(os.listdir(images)):
        if file_name.endswith(".png") and file_name not in written and "planet/images/" + file_name not in named:
            os.remove(os.path.join(images, file_name))
    return 0


def layout_pictures(aspect):
    """Every "planet/images/NAME.png" that a layout file names."""
    named = set()
    for folder, _, files in os.walk(aspect):
        for file_name in files:
            if file_name.endswith(".xml"):
                with open(os.path.join(folder, file_name), encoding="utf-8") as handle:
                    named.update(re.findall(r"planet/images/[A-Za-z0-9_.-]+\.png", handle.read()))
    return named


if __name__ == "__main__":
    sys.exit(main(sys.argv))
