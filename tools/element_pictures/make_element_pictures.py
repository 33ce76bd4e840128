#!/usr/bin/python3
"""Draws the element and group pictures of the 1024x768 image set.

Every element gets a 64x64 cell, packed into sheets, from the glyphs that
emoji.txt names (Noto Color Emoji); an element without a fitting glyph gets a
shape in its group's colour with its initial. The tool also draws the frames
of the element display states, the shadow, selection, substrate and overflow
pictures, the quest mark shown over quest elements (which share the first
sheet with the cells, as named regions), and one tile per group, then writes
the two atlas descriptions:

    OUT/resolution/1024x768/elements/elements.xml   (+ sheet_*.png, frames)
    OUT/resolution/1024x768/groups/groups.xml       (+ groups_*.png)

OUT is the resource root, the repository's data/ unless --out names another.
The same inputs always give the same bytes. Run it with Debian's python3,
which has python3-pil:

    /usr/bin/python3 tools/element_pictures/make_element_pictures.py
"""

import argparse
import glob
import math
import os
import sys
import xml.etree.ElementTree as ET
import zlib

from PIL import Image, ImageDraw, ImageFilter, ImageFont, features

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tools", "world"))
import worldsource  # noqa: E402  (the world's own table reader)

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
# The font holds colour bitmaps of this one size only; glyphs are scaled down.
EMOJI_SIZE = 109
LETTER_FONT = os.path.join(REPO, "data", "fonts", "DejaVuSans-Bold.ttf")
IMAGE_SET = os.path.join("resolution", "1024x768")

CELL = 64                 # element cell, pixels of the 1024x768 set
ATLAS_COLUMNS = 16        # colour batches: cells are reduced to 256 colours
ATLAS_ROWS = 16           # 256 at a time, in table order
SHEET_W, SHEET_H = 2048, 1024  # the sheet the play screen draws its tiles from
PAD = 1                   # each picture's edge repeated once around it
TILE_W, TILE_H = 96, 120  # element frame: the picture above, the caption below
GROUP_CELL = 128
GROUP_COLUMNS = 8
SS = 4                    # supersampling of drawn shapes

# Caption colours per display state; the Solid one also colours group captions.
# The grey of a final or repeated element's name stays dark enough to read on
# its grey card (4.5:1 or more).
INK = "ff2b3440"
GREY_INK = "ff4f535a"
STATES = [
    # (name in Layout, picture file or None, caption colour)
    ("Solid", "border_solid.png", INK),
    ("Dublicate", "border_gray.png", GREY_INK),
    ("Substrate", "substrate.png", INK),
    ("NoPair", "border_dotted.png", INK),
    ("Final", "border_gray.png", GREY_INK),
    ("Ghost", "border_orange.png", "ff9a4a00"),
    ("Shadow", "border_shadow.png", INK),
    ("SelectBorder", "border_select.png", INK),
    ("Transparency", None, INK),
    ("Overflow", "border_overflow.png", INK),
]
QUEST_MARK = "quest_mark.png"


class TableError(Exception):
    pass


# --------------------------------------------------------------------------
# Inputs

def read_emoji_table(path):
    """id -> picture text; '-' marks an element drawn as a shape on purpose."""
    table = {}
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            fields = [field.strip() for field in text.split("|")]
            if len(fields) != 2 or not fields[0] or not fields[1]:
                raise TableError(f"{path}:{number}: expected 'id | picture'")
            if fields[0] in table:
                raise TableError(f"{path}:{number}: '{fields[0]}' is listed twice")
            table[fields[0]] = fields[1]
    return table


def read_shipped(data_root):
    """The elements of every shipped episode: id -> group, and the quest ids."""
    shipped, quest = {}, set()
    pattern = os.path.join(data_root, "data", "games", "*", "elements.xml")
    for path in sorted(glob.glob(pattern)):
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError as error:
            raise TableError(f"{path}: {error}")
        for node in root.iter("Element"):
            eid = (node.text or "").strip()
            if not eid:
                continue
            shipped.setdefault(eid, node.get("group", ""))
            if node.get("quest") == "true":
                quest.add(eid)
    return shipped, quest


# --------------------------------------------------------------------------
# Glyphs

class Glyphs:
    def __init__(self):
        self.font = ImageFont.truetype(EMOJI_FONT, EMOJI_SIZE)
        self.advance = self.font.getlength("\U0001F600")
        self.cache = {}

    def get(self, text):
        """The glyph cropped to its ink, or None when the font does not draw
        the text as one picture."""
        if text in self.cache:
            return self.cache[text]
        glyph = None
        # Two pictures side by side mean the font lacks the sequence.
        if self.font.getlength(text) < self.advance * 1.5:
            canvas = Image.new("RGBA", (int(self.advance) + 40, EMOJI_SIZE + 60))
            ImageDraw.Draw(canvas).text((20, 20), text, font=self.font, embedded_color=True)
            box = canvas.getbbox()
            if box:
                glyph = canvas.crop(box)
        self.cache[text] = glyph
        return glyph


def fit(image, size):
    """Scales an image to fit a size x size box, in premultiplied alpha so
    that transparent pixels do not bleed their colour into the edge."""
    scale = size / max(image.width, image.height)
    width = max(1, round(image.width * scale))
    height = max(1, round(image.height * scale))
    return image.convert("RGBa").resize((width, height), Image.LANCZOS).convert("RGBA")


def with_halo(image, width, colour=(255, 255, 255, 235)):
    """A sticker outline, so a badge stands out from the glyph under it."""
    pad = width + 1
    out = Image.new("RGBA", (image.width + 2 * pad, image.height + 2 * pad))
    alpha = Image.new("L", out.size)
    alpha.paste(image.getchannel("A"), (pad, pad))
    alpha = alpha.filter(ImageFilter.MaxFilter(2 * width + 1))
    alpha = alpha.point(lambda v: colour[3] if v > 24 else 0)
    halo = Image.new("RGBA", out.size, colour[:3] + (0,))
    halo.putalpha(alpha)
    out.alpha_composite(halo)
    out.alpha_composite(image, (pad, pad))
    return out


def place(cell, image, cx, cy):
    x = round(cx - image.width / 2)
    y = round(cy - image.height / 2)
    layer = Image.new("RGBA", cell.size)
    layer.paste(image, (x, y))
    cell.alpha_composite(layer)


def compose(glyphs, picture):
    """The cell of an emoji picture, or (None, reason)."""
    if "+" in picture:
        parts, kind = picture.split("+"), "badge"
    elif "&" in picture:
        parts, kind = picture.split("&"), "pair"
    else:
        parts, kind = [picture], "single"
    parts = [part.strip() for part in parts]
    if len(parts) > 2 or not all(parts):
        return None, f"cannot read '{picture}'"
    images = []
    for part in parts:
        glyph = glyphs.get(part)
        if glyph is None:
            return None, f"the font has no glyph for '{part}'"
        images.append(glyph)
    cell = Image.new("RGBA", (CELL, CELL))
    if kind == "single":
        place(cell, fit(images[0], 58), 32, 32)
    elif kind == "badge":
        place(cell, fit(images[0], 52), 28, 28)
        place(cell, with_halo(fit(images[1], 28), 2), 47, 47)
    else:
        place(cell, fit(images[0], 40), 22, 22)
        place(cell, with_halo(fit(images[1], 40), 2), 42, 42)
    return cell, None


# --------------------------------------------------------------------------
# Drawn shapes

def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def shade(colour, factor):
    """Darker below 1, towards white above 1."""
    if factor <= 1:
        return tuple(round(c * factor) for c in colour)
    return tuple(round(c + (255 - c) * (factor - 1)) for c in colour)


def letter_font(size):
    return ImageFont.truetype(LETTER_FONT, size)


def draw_initial(draw, centre, letter, size):
    font = letter_font(size)
    cx, cy = centre
    draw.text((cx + size * 0.05, cy + size * 0.06), letter, font=font, anchor="mm", fill=(0, 0, 0, 90))
    draw.text((cx, cy), letter, font=font, anchor="mm", fill=(255, 255, 255, 255))


def polygon_points(centre, radius, sides, rotation):
    return [(centre + radius * math.sin(math.radians(rotation + 360 * i / sides)),
             centre - radius * math.cos(math.radians(rotation + 360 * i / sides)))
            for i in range(sides)]


def fallback_cell(eid, initial, colour):
    """A shape in the group's colour with the element's initial; the shape is
    picked from the id, so neighbours in a group differ."""
    size = CELL * SS
    image = Image.new("RGBA", (size, size))
    draw = ImageDraw.Draw(image)
    base = rgb(colour)
    fill, edge = shade(base, 1.15), shade(base, 0.6)
    c, r = size / 2, size * 0.43
    w = round(3 * SS)
    kind = zlib.crc32(eid.encode("utf-8")) % 4
    if kind == 0:
        draw.ellipse((c - r, c - r, c + r, c + r), fill=fill, outline=edge, width=w)
    elif kind == 1:
        draw.rounded_rectangle((c - r, c - r, c + r, c + r), radius=r * 0.35, fill=fill, outline=edge, width=w)
    elif kind == 2:
        draw.polygon(polygon_points(c, r * 1.08, 6, 30), fill=fill, outline=edge, width=w)
    else:
        draw.polygon(polygon_points(c, r * 1.12, 4, 0), fill=fill, outline=edge, width=w)
    draw_initial(draw, (c, c), initial, round(size * 0.46))
    return image.resize((CELL, CELL), Image.LANCZOS)


def card_box(scale):
    """The card inside its frame; the shadow falls in the frame's margins. It
    is as wide as the frame allows: the game's caption box is 12 wider than
    the picture, and a wrapped line may stand a little past that box, which
    must keep clear of the card's border."""
    return (2 * scale, 2 * scale, (TILE_W - 2) * scale, (TILE_H - 5) * scale)


def state_picture(kind):
    """The frames and overlays of the element tile, 96x120."""
    s = SS
    image = Image.new("RGBA", (TILE_W * s, TILE_H * s))
    draw = ImageDraw.Draw(image)
    box = card_box(s)
    radius = 12 * s
    if kind in ("solid", "dotted", "gray", "orange"):
        fill, edge = {
            "solid": ((252, 249, 241), (90, 107, 125)),
            "dotted": ((252, 249, 241), (90, 107, 125)),
            "gray": ((226, 227, 229), (150, 153, 158)),
            "orange": ((255, 240, 222), (240, 140, 26)),
        }[kind]
        if kind == "dotted":
            draw.rounded_rectangle(box, radius=radius, fill=fill)
            dotted_outline(draw, box, radius, edge, 3 * s)
        else:
            draw.rounded_rectangle(box, radius=radius, fill=fill, outline=edge, width=3 * s)
    elif kind == "shadow":
        x0, y0, x1, y1 = box
        draw.rounded_rectangle((x0 + 1 * s, y0 + 3 * s, x1 + 2 * s, y1 + 4 * s), radius=radius, fill=(0, 0, 0, 110))
        image = image.filter(ImageFilter.GaussianBlur(2.5 * s))
    elif kind == "select":
        x0, y0, x1, y1 = box
        glow = Image.new("RGBA", image.size)
        ImageDraw.Draw(glow).rounded_rectangle(box, radius=radius, outline=(255, 214, 40, 200), width=7 * s)
        image.alpha_composite(glow.filter(ImageFilter.GaussianBlur(2 * s)))
        draw.rounded_rectangle(box, radius=radius, outline=(255, 196, 0, 255), width=4 * s)
    elif kind == "substrate":
        draw.rounded_rectangle(box, radius=radius, fill=(236, 230, 214, 200))
    elif kind == "overflow":
        # Drawn over every tile: a faint gloss on the upper part of the card.
        x0, y0, x1, y1 = box
        inset = 4 * s
        gloss = Image.new("L", image.size)
        ImageDraw.Draw(gloss).rounded_rectangle(
            (x0 + inset, y0 + inset, x1 - inset, y0 + 46 * s), radius=radius - inset, fill=255)
        ramp = Image.linear_gradient("L").resize(image.size).point(lambda v: max(0, 48 - v // 3))
        mask = Image.new("L", image.size)
        mask.paste(ramp, mask=gloss)
        white = Image.new("RGBA", image.size, (255, 255, 255, 0))
        white.putalpha(mask)
        image.alpha_composite(white)
    elif kind == "quest":
        cx, cy, r = 81 * s, 16 * s, 13 * s
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(245, 179, 1), outline=(122, 74, 0), width=2 * s)
        draw_initial(draw, (cx, cy + s), "!", 20 * s)
    return image.resize((TILE_W, TILE_H), Image.LANCZOS)


def dotted_outline(draw, box, radius, colour, dot):
    """Round dots along the rounded rectangle's edge, evenly spaced."""
    x0, y0, x1, y1 = box
    half = dot / 2
    ix0, iy0, ix1, iy1 = x0 + half, y0 + half, x1 - half, y1 - half
    r = radius - half
    straight_w, straight_h = ix1 - ix0 - 2 * r, iy1 - iy0 - 2 * r
    perimeter = 2 * (straight_w + straight_h) + 2 * math.pi * r
    count = int(perimeter // (dot * 2.2))
    step = perimeter / count
    segments = [
        ("line", (ix0 + r, iy0), (1, 0), straight_w),
        ("arc", (ix1 - r, iy0 + r), -90, math.pi / 2 * r),
        ("line", (ix1, iy0 + r), (0, 1), straight_h),
        ("arc", (ix1 - r, iy1 - r), 0, math.pi / 2 * r),
        ("line", (ix1 - r, iy1), (-1, 0), straight_w),
        ("arc", (ix0 + r, iy1 - r), 90, math.pi / 2 * r),
        ("line", (ix0, iy1 - r), (0, -1), straight_h),
        ("arc", (ix0 + r, iy0 + r), 180, math.pi / 2 * r),
    ]
    for i in range(count):
        d = i * step
        for kind, start, direction, length in segments:
            if d <= length:
                if kind == "line":
                    x, y = start[0] + direction[0] * d, start[1] + direction[1] * d
                else:
                    angle = math.radians(direction) + d / r
                    x, y = start[0] + r * math.cos(angle), start[1] + r * math.sin(angle)
                draw.ellipse((x - half, y - half, x + half, y + half), fill=colour)
                break
            d -= length


def group_tile(glyphs, group_id, colour, emoji):
    """A rounded tile in the group's colour with its emoji, and a light strip
    where the group's caption is drawn."""
    s = SS
    size = GROUP_CELL * s
    base = rgb(colour)
    image = Image.new("RGBA", (size, size))
    draw = ImageDraw.Draw(image)
    box = (4 * s, 4 * s, size - 4 * s, size - 4 * s)
    # A vertical gradient from a lighter to a darker shade of the colour.
    top, bottom = shade(base, 1.25), shade(base, 0.8)
    gradient = Image.new("RGBA", image.size)
    gdraw = ImageDraw.Draw(gradient)
    for y in range(size):
        t = y / (size - 1)
        gdraw.line((0, y, size, y), fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    mask = Image.new("L", image.size)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=22 * s, fill=255)
    image.paste(gradient, mask=mask)
    # The caption strip: the caption box of a group picture is at 2/3 height.
    strip = Image.new("L", image.size)
    ImageDraw.Draw(strip).rectangle((0, 80 * s, size, 106 * s), fill=215)
    strip.paste(0, mask=Image.eval(mask, lambda v: 255 - v))
    light = Image.new("RGBA", image.size, (252, 249, 241, 0))
    light.putalpha(strip)
    image.alpha_composite(light)
    draw.rounded_rectangle(box, radius=22 * s, outline=(255, 255, 255, 230), width=3 * s)
    draw.rounded_rectangle((box[0] + 3 * s, box[1] + 3 * s, box[2] - 3 * s, box[3] - 3 * s),
                           radius=19 * s, outline=shade(base, 0.6) + (255,), width=1 * s)
    image = image.resize((GROUP_CELL, GROUP_CELL), Image.LANCZOS)
    glyph = glyphs.get(emoji) if emoji else None
    if glyph is not None:
        place(image, with_halo(fit(glyph, 62), 2, (255, 255, 255, 120)), 64, 44)
    else:
        big = Image.new("RGBA", (size, size))
        draw_initial(ImageDraw.Draw(big), (size / 2, 44 * s), group_id[:1], 56 * s)
        image.alpha_composite(big.resize((GROUP_CELL, GROUP_CELL), Image.LANCZOS))
    return image, glyph is not None


# --------------------------------------------------------------------------
# Output

def save_png(image, path):
    image.save(path, optimize=True)


def save_sheet(image, path):
    """Atlases go into 256 colours with an alpha palette: a third of the size,
    and at the cells' own size the difference does not show."""
    if features.check_feature("libimagequant"):
        image = image.quantize(256, method=Image.LIBIMAGEQUANT)
    else:
        print("warning: Pillow lacks libimagequant; the sheets stay in full colour", file=sys.stderr)
    image.save(path, optimize=True)


def remove_stale(folder, pattern, keep):
    for path in glob.glob(os.path.join(folder, pattern)):
        if os.path.basename(path) not in keep:
            os.remove(path)


def sheet_name(prefix, index):
    # Letters, not digits: a "_2" or "_4" ending names a reduced variant.
    return f"{prefix}_{chr(ord('a') + index)}.png"


def write_xml(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as handle:
        handle.write(text)


def attr(value):
    return (value.replace("&", "&amp;").replace('"', "&quot;")
            .replace("<", "&lt;").replace(">", "&gt;"))


# The pictures of the kids-mode PIN screen's digits 0 to 9, which the screen
# asks for by these ids.
EXTRA_PICTURES = [
    ("Human", "\U0001F9D1"),
    ("Air", "\U0001F4A8"),
    ("Earth", "\U0001F30D"),
    ("Fire", "\U0001F525"),
    ("Life", "\U0001F331"),
    ("Metal", "\U0001F529"),
    ("Tree", "\U0001F333"),
    ("Water", "\U0001F4A7"),
    ("Fish", "\U0001F41F"),
    ("Book", "\U0001F4D6"),
]


def reduced_cells(cells):
    """The cells as the game shows them: reduced to 256 colours with an alpha
    palette, 256 cells at a time in table order. At their own size the
    difference does not show."""
    if not features.check_feature("libimagequant"):
        print("warning: Pillow lacks libimagequant; the cells stay in full colour", file=sys.stderr)
        return cells
    per_batch = ATLAS_COLUMNS * ATLAS_ROWS
    out = []
    for start in range(0, len(cells), per_batch):
        batch = cells[start:start + per_batch]
        rows = -(-len(batch) // ATLAS_COLUMNS)
        height = 1 << max(0, (rows * CELL - 1).bit_length())
        atlas = Image.new("RGBA", (ATLAS_COLUMNS * CELL, height))
        for slot, cell in enumerate(batch):
            atlas.paste(cell, (slot % ATLAS_COLUMNS * CELL, slot // ATLAS_COLUMNS * CELL))
        atlas = atlas.quantize(256, method=Image.LIBIMAGEQUANT).convert("RGBA")
        for slot in range(len(batch)):
            x, y = slot % ATLAS_COLUMNS * CELL, slot // ATLAS_COLUMNS * CELL
            out.append(atlas.crop((x, y, x + CELL, y + CELL)))
    return out


def paste_extruded(sheet, image, x, y):
    """Pastes the image at (x, y) with its outermost pixels repeated once
    around it, so that filtering at its edge reads no neighbour: the sheet
    then draws it as its own texture clamped to the edge would."""
    w, h = image.size
    padded = Image.new("RGBA", (w + 2, h + 2))
    padded.paste(image, (1, 1))
    padded.paste(image.crop((0, 0, w, 1)), (1, 0))
    padded.paste(image.crop((0, h - 1, w, h)), (1, h + 1))
    padded.paste(padded.crop((1, 0, 2, h + 2)), (0, 0))
    padded.paste(padded.crop((w, 0, w + 1, h + 2)), (w + 1, 0))
    sheet.paste(padded, (x - 1, y - 1))


def pack_sheets(cells, tiles):
    """Lays the element cells on a grid and the tile pictures in a strip at
    the right of the first sheet, every picture with its edge repeated, so
    that a pane draws its tiles from one texture. Returns the sheets, each
    cell's (sheet, column, row) and each tile's (name, (sheet, x, y, w, h))."""
    pitch = CELL + 2 * PAD
    slot_w, slot_h = TILE_W + 2 * PAD, TILE_H + 2 * PAD
    per_strip = SHEET_H // slot_h
    strip_w = -(-len(tiles) // per_strip) * slot_w
    regions = []
    for index, (name, image) in enumerate(tiles):
        column, row = divmod(index, per_strip)
        x = SHEET_W - strip_w + column * slot_w + PAD
        y = row * slot_h + PAD
        regions.append((name, (0, x, y, image.width, image.height)))

    grids = []   # (columns, rows) of each sheet
    remaining = len(cells)
    while remaining > 0 or not grids:
        width = SHEET_W - (strip_w if not grids else 0)
        columns, rows = width // pitch, SHEET_H // pitch
        if grids:
            rows = min(rows, -(-remaining // columns))
        grids.append((columns, rows))
        remaining -= columns * rows
    sheets = []
    for index, (columns, rows) in enumerate(grids):
        height = SHEET_H if index == 0 else 1 << max(0, (rows * pitch - 1).bit_length())
        sheets.append(Image.new("RGBA", (SHEET_W, height)))
    places = []
    index, slot = 0, 0
    for cell in cells:
        columns, rows = grids[index]
        if slot == columns * rows:
            index, slot = index + 1, 0
            columns, rows = grids[index]
        row, column = divmod(slot, columns)
        paste_extruded(sheets[index], cell, PAD + column * pitch, PAD + row * pitch)
        places.append((index, column, row))
        slot += 1
    for (name, image), (_, (index, x, y, _, _)) in zip(tiles, regions):
        paste_extruded(sheets[index], image, x, y)
    return sheets, places, regions


def make_elements(out_root, world, emoji, shipped, quest, glyphs):
    folder = os.path.join(out_root, IMAGE_SET, "elements")
    os.makedirs(folder, exist_ok=True)

    # Table order keeps a group's pictures together on one atlas.
    order = [(eid, e.group, e.names["EN"]) for eid, e in world.elements.items()]
    known = set(world.elements)
    missing = sorted(eid for eid in shipped if eid not in known)
    for eid in missing:
        print(f"warning: '{eid}' ships but is not in elements.txt", file=sys.stderr)
        order.append((eid, shipped[eid], eid))

    # Pictures asked for by id that are no element of our world, after the
    # elements so that no element's cell moves.
    for eid, picture in EXTRA_PICTURES:
        if eid not in known and eid not in shipped:
            order.append((eid, None, eid))
            emoji.setdefault(eid, picture)

    fallbacks = []
    cells = []
    for eid, group, name in order:
        picture = emoji.get(eid)
        cell, reason = None, None
        if picture is None:
            reason = "no line in emoji.txt"
        elif picture == "-":
            reason = "drawn by choice"
        else:
            cell, reason = compose(glyphs, picture)
        if cell is None:
            colour = world.groups[group].colour if group in world.groups else "#808080"
            cell = fallback_cell(eid, name[:1].upper(), colour)
            fallbacks.append((eid, reason))
        cells.append(cell)
    cells = reduced_cells(cells)

    # The frames and overlays are written as pictures of their own too: the
    # shop and the PIN screen show them, and the description names them.
    pictures = {}
    for _, file_name, _ in STATES:
        if file_name and file_name not in pictures:
            kind = file_name[:-4].replace("border_", "")
            pictures[file_name] = state_picture(kind)
    pictures[QUEST_MARK] = state_picture("quest")
    for file_name, image in sorted(pictures.items()):
        save_png(image, os.path.join(folder, file_name))

    sheets, places, regions = pack_sheets(cells, sorted(pictures.items()))
    names = set()
    for index, sheet in enumerate(sheets):
        names.add(sheet_name("sheet", index))
        save_png(sheet, os.path.join(folder, sheet_name("sheet", index)))
    remove_stale(folder, "sheet_*.png", names)
    remove_stale(folder, "atlas_*.png", set())
    layers = [(eid, column, row, sheet_name("sheet", index))
              for (eid, _, _), (index, column, row) in zip(order, places)]

    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- Generated by tools/element_pictures/make_element_pictures.py from",
        "     tools/element_pictures/emoji.txt and tools/world/: edit those and run it again. -->",
        "<Background>",
        f'    <Size width="{CELL}" height="{CELL}" margin="{PAD}" spacing="{2 * PAD}"/>',
    ]
    for eid, column, row, path in layers:
        extra = f' addition="{QUEST_MARK}"' if eid in quest else ""
        lines.append(f'    <Layer name="{attr(eid)}" x="{column}" y="{row}" path="{path}"{extra}/>')
    lines.append("</Background>")
    lines.append("<Regions>")
    for file_name, (index, x, y, width, height) in regions:
        lines.append(f'    <Region name="elements/{file_name}" path="{sheet_name("sheet", index)}" '
                     f'x="{x}" y="{y}" width="{width}" height="{height}"/>')
    lines.append("</Regions>")
    lines.append(f'<Layout color="{INK}">')
    for state, file_name, colour in STATES:
        image = f' image="elements/{file_name}"' if file_name else ""
        lines.append(f'    <{state} color="{colour}"{image}/>')
    lines.append("</Layout>")
    write_xml(os.path.join(folder, "elements.xml"), "\n".join(lines) + "\n")
    return len(order), fallbacks


def make_groups(out_root, world, shipped, glyphs):
    folder = os.path.join(out_root, IMAGE_SET, "groups")
    os.makedirs(folder, exist_ok=True)
    groups = [(g.id, g.colour, g.emoji) for g in world.groups.values()]
    for gid in sorted(set(shipped.values()) - set(world.groups)):
        if gid:
            print(f"warning: group '{gid}' ships but is not in groups.txt", file=sys.stderr)
            groups.append((gid, "#808080", ""))
    rows = -(-len(groups) // GROUP_COLUMNS)
    sheet = Image.new("RGBA", (GROUP_COLUMNS * GROUP_CELL, rows * GROUP_CELL))
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- Generated by tools/element_pictures/make_element_pictures.py from",
        "     tools/world/groups.txt: edit it and run the tool again. -->",
        "<Background>",
        f'    <Size width="{GROUP_CELL}" height="{GROUP_CELL}"/>',
    ]
    fallbacks = []
    name = sheet_name("groups", 0)
    for index, (gid, colour, emoji) in enumerate(groups):
        tile, drawn = group_tile(glyphs, gid, colour, emoji)
        if not drawn:
            fallbacks.append(gid)
        column, row = index % GROUP_COLUMNS, index // GROUP_COLUMNS
        sheet.paste(tile, (column * GROUP_CELL, row * GROUP_CELL))
        lines.append(f'    <Layer name="{attr(gid)}" x="{column}" y="{row}" path="{name}" bgcolor="ff{colour[1:]}"/>')
    lines.append("</Background>")
    save_sheet(sheet, os.path.join(folder, name))
    remove_stale(folder, "groups_*.png", {name})
    write_xml(os.path.join(folder, "groups.xml"), "\n".join(lines) + "\n")
    return len(groups), fallbacks


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(REPO, "data"),
                        help="resource root to write into (default: the repository's data/)")
    parser.add_argument("--data", default=os.path.join(REPO, "data"),
                        help="resource root whose data/games/*/elements.xml ship (default: data/)")
    args = parser.parse_args()
    try:
        world = worldsource.load()
        emoji = read_emoji_table(os.path.join(HERE, "emoji.txt"))
        shipped, quest = read_shipped(args.data)
    except (worldsource.SourceError, TableError, OSError) as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    for eid in sorted(set(emoji) - set(world.elements) - set(shipped)):
        print(f"warning: emoji.txt names '{eid}', which is no element", file=sys.stderr)

    glyphs = Glyphs()
    count, fallbacks = make_elements(args.out, world, emoji, shipped, quest, glyphs)
    group_count, group_fallbacks = make_groups(args.out, world, shipped, glyphs)
    print(f"{count} element pictures ({len(quest)} with the quest mark), {group_count} group tiles")
    print(f"{len(fallbacks)} elements fell back to a drawn shape:")
    for eid, reason in fallbacks:
        print(f"  {eid}: {reason}")
    if group_fallbacks:
        print("groups drawn with their initial: " + ", ".join(group_fallbacks))
    return 0


if __name__ == "__main__":
    sys.exit(main())
