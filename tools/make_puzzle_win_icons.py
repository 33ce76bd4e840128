#!/usr/bin/python3
"""Draws the pictures of the puzzles' win boxes into
data/resolution/1024x768/interface/: a green disc with a lighter top carrying
an emoji from Noto Color Emoji (SIL Open Font License) for each shipped
puzzle, 128x128 with transparent corners. Running it again gives the same
files.

    /usr/bin/python3 tools/make_puzzle_win_icons.py
"""

import os

from emoji_medal import emoji_font, medal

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


def main():
    os.makedirs(OUT, exist_ok=True)
    font = emoji_font()
    for package, emoji in ICONS:
        medal(font, emoji, RIM, DISC).save(os.path.join(OUT, "win_" + package + ".png"), optimize=True)


if __name__ == "__main__":
    main()
