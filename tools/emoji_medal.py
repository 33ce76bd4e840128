"""A medal picture: a disc with a rim, lighter at the top, carrying an emoji
from Noto Color Emoji (SIL Open Font License), SIZE x SIZE with transparent
corners. Shared by the tools that draw the achievements' and the puzzles'
pictures, so they look alike."""

from PIL import Image, ImageDraw, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_SIZE = 109  # the one size the colour bitmaps come in
SIZE = 128


def emoji_font():
    return ImageFont.truetype(EMOJI_FONT, EMOJI_SIZE)


def glyph(font, text):
    canvas = Image.new("RGBA", (EMOJI_SIZE * 2, EMOJI_SIZE * 2))
    ImageDraw.Draw(canvas).text((20, 20), text, font=font, embedded_color=True)
    return canvas.crop(canvas.getbbox())


def fit(image, size):
    scale = size / max(image.width, image.height)
    width, height = max(1, round(image.width * scale)), max(1, round(image.height * scale))
    return image.convert("RGBa").resize((width, height), Image.LANCZOS).convert("RGBA")


def disc(rim, face):
    # Drawn at four times the size and scaled down, for smooth edges.
    big = SIZE * 4
    image = Image.new("RGBA", (big, big))
    draw = ImageDraw.Draw(image)
    draw.ellipse((8, 8, big - 8, big - 8), fill=rim + (255,))
    inset = 40
    draw.ellipse((inset, inset, big - inset, big - inset), fill=face + (255,))
    light = tuple(min(255, c + 30) for c in face)
    draw.ellipse((inset + 30, inset + 14, big - inset - 30, big // 2), fill=light + (255,))
    return image.convert("RGBa").resize((SIZE, SIZE), Image.LANCZOS).convert("RGBA")


def medal(font, emoji, rim, face):
    image = disc(rim, face)
    picture = fit(glyph(font, emoji), 72)
    layer = Image.new("RGBA", image.size)
    layer.paste(picture, ((SIZE - picture.width) // 2, (SIZE - picture.height) // 2 + 2))
    image.alpha_composite(layer)
    return image
