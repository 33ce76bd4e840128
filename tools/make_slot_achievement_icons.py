#!/usr/bin/python3
"""Draws the icons of the slot machine's four achievements into
data/resolution/1024x768/achievements/: a medal (a disc with a rim in the
achievement's colour, lighter at the top) carrying an emoji from Noto Color
Emoji (SIL Open Font License), 128x128 with a transparent corner. Running it
again gives the same files.

    /usr/bin/python3 tools/make_slot_achievement_icons.py
"""

import os

from PIL import Image, ImageDraw, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_SIZE = 109  # the one size the colour bitmaps come in
SIZE = 128
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "resolution", "1024x768",
                   "achievements")

# File name, emoji, rim colour, disc colour: a first win, a line of 8, a line
# of 30 and the jackpot, from bronze to gold.
ICONS = [
    ("slot_first_win.png", "\U0001F3B0", (150, 90, 40), (235, 200, 160)),
    ("slot_lucky_line.png", "\U0001F3B2", (150, 150, 160), (225, 228, 238)),
    ("slot_big_win.png", "\U0001F48E", (60, 110, 190), (200, 222, 250)),
    ("slot_jackpot.png", "\U0001F451", (200, 150, 20), (255, 232, 140)),
]


def glyph(font, text):
    canvas = Image.new("RGBA", (EMOJI_SIZE * 2, EMOJI_SIZE * 2))
    ImageDraw.Draw(canvas).text((20, 20), text, font=font, embedded_color=True)
    return canvas.crop(canvas.getbbox())


def fit(image, size):
    scale = size / max(image.width, image.height)
    width, height = max(1, round(image.width * scale)), max(1, round(image.height * scale))
    return image.convert("RGBa").resize((width, height), Image.LANCZOS).convert("RGBA")


def medal(rim, disc):
    # Drawn at four times the size and scaled down, for smooth edges.
    big = SIZE * 4
    image = Image.new("RGBA", (big, big))
    draw = ImageDraw.Draw(image)
    draw.ellipse((8, 8, big - 8, big - 8), fill=rim + (255,))
    inset = 40
    draw.ellipse((inset, inset, big - inset, big - inset), fill=disc + (255,))
    light = tuple(min(255, c + 30) for c in disc)
    draw.ellipse((inset + 30, inset + 14, big - inset - 30, big // 2), fill=light + (255,))
    return image.convert("RGBa").resize((SIZE, SIZE), Image.LANCZOS).convert("RGBA")


def main():
    os.makedirs(OUT, exist_ok=True)
    font = ImageFont.truetype(EMOJI_FONT, EMOJI_SIZE)
    for name, emoji, rim, disc in ICONS:
        image = medal(rim, disc)
        picture = fit(glyph(font, emoji), 72)
        layer = Image.new("RGBA", image.size)
        layer.paste(picture, ((SIZE - picture.width) // 2, (SIZE - picture.height) // 2 + 2))
        image.alpha_composite(layer)
        image.save(os.path.join(OUT, name), optimize=True)


if __name__ == "__main__":
    main()
