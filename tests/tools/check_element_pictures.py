#!/usr/bin/python3
"""Checks that every element of every shipped episode has a picture.

Reads the games list (data/pellix_morv.xml under the resource root), every
episode's element list, and the element and group atlas descriptions of the
1024x768 image set, then checks with Pillow as the decoder that:
- every element has a layer whose atlas file loads, whose cell lies inside
  the atlas and is not blank, and no two elements share a cell;
- every quest element has an extra picture (the quest mark) that loads;
- every display state named in the description's Layout has a picture that
  loads (Transparency has none) and a colour of eight hexadecimal digits;
  where the picture is a card's face (opaque where the name is written), the
  name's colour keeps WCAG's 4.5:1 with every pixel there;
- every region the description names lies inside a sheet that loads, and
  holds the same pixels as the picture it stands for;
- every group of a shipped element has a tile that loads and is not blank;
- no element's cell and no group's tile is the letter placeholder that the
  picture tool draws where it has no glyph (a shape in the group's colour
  with the initial of the English name): the tool draws it again and the
  shipped pixels are compared with it;
- every achievement of data/achievements.xml, and the locked achievement,
  has an icon in the image set that loads and is not blank.

    /usr/bin/python3 tests/tools/check_element_pictures.py DATA_ROOT

prints every problem and exits 1 when there is one.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops

IMAGE_SET = os.path.join("resolution", "1024x768")
PICTURE_TOOL = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                            "tools", "element_pictures")
HEX_COLOUR = re.compile(r"^[0-9a-fA-F]{8}$")
STATES = ("Solid", "Dublicate", "Substrate", "NoPair", "Final", "Ghost",
          "Shadow", "SelectBorder", "Transparency", "Overflow")
# A cell counts as blank when fewer pixels than this share are visible.
MIN_INK = 0.05
# Mean difference per channel (0-255) under which a cell is the tool's
# letter placeholder: the palette reduction of the sheets moves a drawn
# placeholder by about 1, a picture differs from it by far more than 20.
PLACEHOLDER_DIFFERENCE = 6.0


def parse_document(path):
    """The top-level elements of an XML file; the element description has
    two of them, which a strict parser only reads inside a wrapper."""
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    text = re.sub(r"^\s*<\?xml[^>]*\?>", "", text)
    return list(ET.fromstring("<document>" + text + "</document>"))


def first(nodes, tag):
    for node in nodes:
        if node.tag == tag:
            return node
    return None


def read_atlas(path):
    """{layer name: (atlas path, x, y, width, height, addition)} as the game
    reads it: cells from the first Size, the first atlas path in byte order
    winning for a name listed under two paths."""
    background = first(parse_document(path), "Background")
    if background is None:
        return None, "no Background"
    size = background.find("Size")
    if size is None:
        return None, "no Size"
    width, height = int(size.get("width", "0")), int(size.get("height", "0"))
    if width <= 0 or height <= 0:
        return None, f"cell size {width}x{height}"
    margin, spacing = int(size.get("margin", "0")), int(size.get("spacing", "0"))
    by_path = {}
    for layer in background.findall("Layer"):
        x, y = int(float(layer.get("x", "0"))), int(float(layer.get("y", "0")))
        entry = (margin + x * (width + spacing), margin + y * (height + spacing), width, height,
                 layer.get("addition", ""), layer.get("bgcolor", ""))
        by_path.setdefault(layer.get("path", ""), {})[layer.get("name", "")] = entry
    layers = {}
    for atlas in sorted(by_path):
        for name in sorted(by_path[atlas]):
            layers.setdefault(name, (atlas,) + by_path[atlas][name])
    return layers, None


class Images:
    """Opens each picture once; remembers what failed."""

    def __init__(self):
        self.cache = {}

    def get(self, path):
        if path not in self.cache:
            try:
                with Image.open(path) as image:
                    self.cache[path] = image.convert("RGBA")
            except (OSError, ValueError) as error:
                self.cache[path] = error
        return self.cache[path]


def ink(image):
    """The share of pixels that are not fully transparent."""
    alpha = image.getchannel("A")
    visible = sum(count for value, count in enumerate(alpha.histogram()) if value > 0)
    return visible / (image.width * image.height)


def check_cell(images, problems, what, atlas_path, rect):
    image = images.get(atlas_path)
    if isinstance(image, Exception):
        problems.append(f"{what}: the atlas {atlas_path} does not load ({image})")
        return
    x, y, w, h = rect
    if x < 0 or y < 0 or x + w > image.width or y + h > image.height:
        problems.append(f"{what}: the cell {rect} lies outside {atlas_path} ({image.width}x{image.height})")
        return
    if ink(image.crop((x, y, x + w, y + h))) < MIN_INK:
        problems.append(f"{what}: the cell {rect} of {atlas_path} is blank")


def read_regions(nodes):
    """{picture path in the image folder: (sheet, x, y, width, height)}."""
    regions = {}
    listed = first(nodes, "Regions")
    for region in (listed if listed is not None else []):
        rect = tuple(int(region.get(key, "0")) for key in ("x", "y", "width", "height"))
        regions[region.get("name", "")] = (region.get("path", ""),) + rect
    return regions


def check_regions(images, problems, folder, image_folder, regions):
    for name in sorted(regions):
        sheet, x, y, w, h = regions[name]
        what = f"region {name}"
        if w <= 0 or h <= 0:
            problems.append(f"{what}: empty area")
            continue
        check_cell(images, problems, what, os.path.join(folder, sheet), (x, y, w, h))
        own = images.get(os.path.join(image_folder, name))
        whole = images.get(os.path.join(folder, sheet))
        if isinstance(own, Exception) or isinstance(whole, Exception):
            continue
        if own.size != (w, h) or own.tobytes() != whole.crop((x, y, x + w, y + h)).tobytes():
            problems.append(f"{what}: differs from the picture it stands for")


# The share of a frame picture, (left, top, right, bottom), where an
# element's name is written under its icon.
CAPTION_BAND = (0.15, 0.70, 0.85, 0.92)
# WCAG 2's contrast for body text.
MIN_CONTRAST = 4.5


def relative_luminance(rgb):
    """WCAG 2's relative luminance of an sRGB colour (alpha ignored)."""
    def linear(channel):
        c = channel / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast_of_luminances(a, b):
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def contrast(a, b):
    """WCAG 2's contrast ratio of two colours."""
    return contrast_of_luminances(relative_luminance(a), relative_luminance(b))


def check_caption_contrast(images, problems, what, path, colour):
    """A state whose picture is a card's face writes its name on it: the
    name's colour must read on every opaque pixel of the caption band. A
    picture laid over the card (a shadow, a border) shows the card through
    and is not judged here."""
    image = images.get(path)
    if isinstance(image, Exception) or not HEX_COLOUR.match(colour):
        return
    left, top, right, bottom = CAPTION_BAND
    band = image.crop((int(image.width * left), int(image.height * top),
                       max(int(image.width * right), 1), max(int(image.height * bottom), 1)))
    pixels = [p for p in band.getdata() if p[3] == 255]
    if len(pixels) * 2 < band.width * band.height:
        return
    ink = relative_luminance(tuple(int(colour[i:i + 2], 16) for i in (2, 4, 6)))
    worst = min(contrast_of_luminances(ink, relative_luminance(p)) for p in set(pixels))
    if worst < MIN_CONTRAST:
        problems.append(f"{what}: its name colour {colour} keeps a contrast of {worst:.2f}:1 on {path}, "
                        f"under {MIN_CONTRAST}:1")


def check_picture(images, problems, what, path):
    image = images.get(path)
    if isinstance(image, Exception):
        problems.append(f"{what}: {path} does not load ({image})")
    elif image.width == 0 or image.height == 0 or ink(image) == 0:
        problems.append(f"{what}: {path} is blank")


def shipped_elements(data_root, problems):
    """{element: (group, quest flag)} over every episode of the games list."""
    games = os.path.join(data_root, "data", "pellix_morv.xml")
    elements = {}
    try:
        packages = ET.parse(games).getroot().findall("Package")
    except (OSError, ET.ParseError) as error:
        problems.append(f"the games list {games} does not read ({error})")
        return elements
    if not packages:
        problems.append(f"the games list {games} names no episode")
    for package in packages:
        episode_path = os.path.join(data_root, "data", package.get("file", ""))
        try:
            episode = ET.parse(episode_path).getroot()
            listed = (episode.findtext("Elements") or "").strip()
            element_list = ET.parse(os.path.join(os.path.dirname(episode_path), listed)).getroot()
        except (OSError, ET.ParseError) as error:
            problems.append(f"episode {package.get('name')}: its elements do not read ({error})")
            continue
        for node in element_list.iter("Element"):
            name = (node.text or "").strip()
            group, quest = elements.get(name, ("", False))
            elements[name] = (group or node.get("group", ""), quest or node.get("quest") == "true")
    return elements


def english_names(data_root):
    """{key: English text} of the element and group names, marks removed."""
    path = os.path.join(data_root, "localization", "EN", "elements.xml")
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return {}
    return {node.get("name", ""): (node.text or "").replace("|", "") for node in root.iter("String")}


def difference(a, b):
    """Mean absolute difference per channel of two pictures of one size, as
    they show over a grey ground (the colour of a clear pixel is no part of
    what shows)."""
    def shown(image):
        ground = Image.new("RGBA", image.size, (128, 128, 128, 255))
        ground.alpha_composite(image.convert("RGBA"))
        return ground.convert("RGB")
    histogram = ImageChops.difference(shown(a), shown(b)).histogram()
    return sum((index % 256) * count for index, count in enumerate(histogram)) / (a.width * a.height * 3)


class Placeholders:
    """The letter placeholders of the picture tool, drawn by the tool itself,
    to recognise one among the shipped pictures."""

    def __init__(self):
        if PICTURE_TOOL not in sys.path:
            sys.path.insert(0, PICTURE_TOOL)
        import make_element_pictures as tool  # noqa: E402  (the tool's own drawing)
        self.tool = tool

    def element(self, name, initial, colour):
        return self.tool.fallback_cell(name, initial, colour)

    def group(self, name, colour):
        class NoGlyphs:
            def get(self, _):
                return None
        return self.tool.group_tile(NoGlyphs(), name, colour, "")[0]


def check_not_placeholder(images, problems, what, atlas_path, rect, placeholder):
    image = images.get(atlas_path)
    if isinstance(image, Exception):
        return
    x, y, w, h = rect
    cell = image.crop((x, y, x + w, y + h))
    if cell.size == placeholder.size and difference(cell, placeholder) < PLACEHOLDER_DIFFERENCE:
        problems.append(f"{what}: the cell {rect} of {atlas_path} is a letter placeholder, not a picture")


def check_placeholders(images, problems, data_root, elements, layers, folder, group_layers):
    """Every element cell and group tile against the tool's letter
    placeholder for it."""
    names = english_names(data_root)
    placeholders = Placeholders()
    groups_folder = os.path.join(data_root, IMAGE_SET, "groups")
    for group in sorted(set(group for group, _ in elements.values())):
        if group in group_layers and HEX_COLOUR.match(group_layers[group][6]):
            sheet, x, y, w, h, _, colour = group_layers[group]
            check_not_placeholder(images, problems, f"group {group}", os.path.join(groups_folder, sheet),
                                  (x, y, w, h), placeholders.group(group, "#" + colour[2:]))
    for name in sorted(elements):
        group = elements[name][0]
        if name not in layers or group not in group_layers or not HEX_COLOUR.match(group_layers[group][6]):
            continue
        atlas, x, y, w, h, _, _ = layers[name]
        initial = (names.get(name) or name)[:1].upper()
        check_not_placeholder(images, problems, f"element {name}", os.path.join(folder, atlas), (x, y, w, h),
                              placeholders.element(name, initial, "#" + group_layers[group][6][2:]))


def check(data_root):
    problems = []
    images = Images()
    elements = shipped_elements(data_root, problems)
    image_folder = os.path.join(data_root, IMAGE_SET)

    description = os.path.join(image_folder, "elements", "elements.xml")
    try:
        layers, error = read_atlas(description)
        nodes = parse_document(description)
        layout = first(nodes, "Layout")
        regions = read_regions(nodes)
    except (OSError, ET.ParseError, ValueError) as error_text:
        return problems + [f"{description} does not read ({error_text})"]
    if layers is None:
        return problems + [f"{description}: {error}"]
    folder = os.path.dirname(description)

    cells = {}
    for name in sorted(elements):
        group, quest = elements[name]
        if name not in layers:
            problems.append(f"element {name}: no picture in {description}")
            continue
        atlas, x, y, w, h, addition, _ = layers[name]
        check_cell(images, problems, f"element {name}", os.path.join(folder, atlas), (x, y, w, h))
        key = (atlas, x, y)
        if key in cells:
            problems.append(f"element {name}: shares its cell with {cells[key]}")
        cells[key] = name
        if quest:
            if not addition:
                problems.append(f"quest element {name}: no quest mark")
            else:
                check_picture(images, problems, f"quest element {name}", os.path.join(folder, addition))

    check_regions(images, problems, folder, image_folder, regions)
    if layout is None:
        problems.append(f"{description}: no Layout")
    else:
        if not HEX_COLOUR.match(layout.get("color", "")):
            problems.append(f"Layout: colour '{layout.get('color')}' is not eight hexadecimal digits")
        for state in STATES:
            node = layout.find(state)
            if node is None:
                problems.append(f"Layout: no {state}")
                continue
            if not HEX_COLOUR.match(node.get("color", "")):
                problems.append(f"Layout {state}: colour '{node.get('color')}' is not eight hexadecimal digits")
            picture = node.get("image", "")
            if state == "Transparency":
                if picture:
                    problems.append("Layout Transparency: a transparent frame has no picture")
            elif not picture:
                problems.append(f"Layout {state}: no picture")
            else:
                check_picture(images, problems, f"Layout {state}", os.path.join(image_folder, picture))
                check_caption_contrast(images, problems, f"Layout {state}", os.path.join(image_folder, picture),
                                       node.get("color", ""))

    groups_description = os.path.join(image_folder, "groups", "groups.xml")
    try:
        group_layers, error = read_atlas(groups_description)
    except (OSError, ET.ParseError, ValueError) as error_text:
        return problems + [f"{groups_description} does not read ({error_text})"]
    if group_layers is None:
        return problems + [f"{groups_description}: {error}"]
    for group in sorted(set(group for group, _ in elements.values())):
        if group not in group_layers:
            problems.append(f"group {group}: no tile in {groups_description}")
            continue
        sheet, x, y, w, h, _, colour = group_layers[group]
        check_cell(images, problems, f"group {group}", os.path.join(image_folder, "groups", sheet), (x, y, w, h))
        if not HEX_COLOUR.match(colour):
            problems.append(f"group {group}: colour '{colour}' is not eight hexadecimal digits")
    check_placeholders(images, problems, data_root, elements, layers, folder, group_layers)
    if not problems and not elements:
        problems.append("no shipped element found")
    return problems


LOCKED_ACHIEVEMENT = "/achievements/lock_achievement.png"


def check_achievements(data_root):
    """Problems with the achievements' icons: the "image" of every
    Achievement, and the locked one's, as the game looks them up (a leading
    "/" is inside the image set)."""
    problems = []
    description = os.path.join(data_root, "data", "achievements.xml")
    try:
        root = ET.parse(description).getroot()
    except (OSError, ET.ParseError) as error:
        return [f"{description} does not read ({error})"]
    pictures = [LOCKED_ACHIEVEMENT]
    for achievement in root.iter("Achievement"):
        image = achievement.get("image", "")
        if not image:
            problems.append(f"achievement {achievement.get('name')}: no image")
            continue
        pictures.append(image)
    if len(pictures) == 1:
        problems.append(f"{description} names no achievement")
    images = Images()
    for picture in pictures:
        check_picture(images, problems, f"achievement icon {picture}",
                      os.path.join(data_root, IMAGE_SET, picture.lstrip("/")))
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(argv[1]) + check_achievements(argv[1])
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problems")
        return 1
    print("every shipped element, group and achievement has a picture")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
