#!/usr/bin/python3
"""Draws the icons of the slot machine's four achievements into
data/resolution/1024x768/achievements/: a medal (a disc with a rim in the
achievement's colour, lighter at the top) carrying an emoji from Noto Color
Emoji (SIL Open Font License), 128x128 with a transparent corner. Running it
again gives the same files.

    /usr/bin/python3 tools/make_slot_achievement_icons.py
"""

import os

from emoji_medal import emoji_font, medal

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


def main():
    os.makedirs(OUT, exist_ok=True)
    font = emoji_font()
    for name, emoji, rim, disc in ICONS:
        medal(font, emoji, rim, disc).save(os.path.join(OUT, name), optimize=True)


if __name__ == "__main__":
    main()
