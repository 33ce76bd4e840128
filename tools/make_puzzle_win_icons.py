#!/usr/bin/python3
"""Draws the pictures of the puzzles' win boxes into
data/resolution/1024x768/interface/: a green disc with a lighter top carrying
an emoji from Noto Color Emoji (SIL Open Font License) for each shipped
puzzle, 128x128 with transparent corners. Running it again gives the same
files.

    /usr/bin/python3 tools/make_puzzle_win_icons.py
"""

import os

from PIL import Image, ImageDraw, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_SIZE = 109  # the one size the colour bitmaps come in
SIZE = 128
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "resolution", "1024x768",
                   "interface")

# The puzzle's package (the file is win_<package>.png) and its emoji:
# an open lock, a running figure, a cinema ticket.
ICONS = [
    ("puzzle_safecracker", "\U0001F513"),
    ("puzzle_jailbreak", "\U0001F3C3"),
    ("puzzle_alibi", "\U0001F39F"),
]
RIM = (40, 120, 60)
DISC = (190, 235, 190)


def glyph(font, text):
    canvas = Image.new("RGBA", (EMOJI_SIZE * 2, EMOJI_SIZE * 2))
    ImageDraw.Draw(canvas).text((20, 20), text, font=font, embedded_color=True)
    return canvas.crop(canvas.getbbox())


def fit(image, size):
    scale = size / max(image.width, image.height)
    width, height = max(1, round(image.width * scale)), max(1, round(image.height * scale))
    return image.convert("RGBa").resize((width, height), Image.LANCZOS).convert("RGBA")


def disc():
    # Drawn at four times the size and scaled down, for smooth edges.
    big = SIZE * 4
    image = Image.new("RGBA", (big, big))
    draw = ImageDraw.Draw(image)
    draw.ellipse((8, 8, big - 8, big - 8), fill=RIM + (255,))
    inset = 40
    draw.ellipse((inset, inset, big - inset, big - inset), fill=DISC + (255,))
    light = tuple(min(255, c + 30) for c in DISC)
    draw.ellipse((inset + 30, inset + 14, big - inset - 30, big // 2), fill=light + (255,))
    return image.convert("RGBa").resize((SIZE, SIZE), Image.LANCZOS).convert("RGBA")


def main():
    os.makedirs(OUT, exist_ok=True)
    font = ImageFont.truetype(EMOJI_FONT, EMOJI_SIZE)
    for package, emoji in ICONS:
        image = disc()
        picture = fit(glyph(font, emoji), 72)
        layer = Image.new("RGBA", image.size)
        layer.paste(picture, ((SIZE - picture.width) // 2, (SIZE - picture.height) // 2 + 2))
        image.alpha_composite(layer)
        image.save(os.path.join(OUT, "win_" + package + ".png"), optimize=True)


if __name__ == "__main__":
    main()
