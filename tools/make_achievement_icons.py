#!/usr/bin/python3
"""Draws the icon of every achievement of data/data/achievements.xml, and the
icon of a locked one, into data/resolution/1024x768/achievements/: a medal (a
disc with a rim in the achievement's colour, lighter at the top) carrying an
emoji from Noto Color Emoji (SIL Open Font License), 128x128 with transparent
corners. Running it again gives the same files.

    /usr/bin/python3 tools/make_achievement_icons.py
"""

import os

from emoji_medal import emoji_font, medal

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "resolution", "1024x768",
                   "achievements")

BRONZE = ((150, 90, 40), (235, 200, 160))
SILVER = ((150, 150, 160), (225, 228, 238))
BLUE = ((60, 110, 190), (200, 222, 250))
GOLD = ((200, 150, 20), (255, 232, 140))
GREEN = ((50, 130, 70), (200, 236, 205))
RED = ((170, 50, 50), (248, 205, 200))
GREY = ((90, 90, 96), (190, 190, 196))

# File name, emoji and colours: chapters climb from bronze to gold, the
# first episode's progress is green, the quests red, the slot machine's lines
# go from bronze to the jackpot's gold.
ICONS = [
    ("lucky_streak.png", "\U0001F340", GREEN),
    ("second_chapter.png", "\U0001F4D7", BRONZE),
    ("third_chapter.png", "\U0001F4D8", SILVER),
    ("fourth_chapter.png", "\U0001F4D9", GOLD),
    ("a_good_start.png", "\U0001F331", GREEN),
    ("worlds_diversity.png", "\U0001F30D", GREEN),
    ("half_the_battle.png", "\U0001F6A9", BLUE),
    ("practice_makes_perfect.png", "\U0001F3AF", BLUE),
    ("master_of_his_craft.png", "\U0001F3C6", GOLD),
    ("push_the_matter_through.png", "\U0001F4C1", SILVER),
    ("criminals_nightmare.png", "\U0001F6A8", BLUE),
    ("legend_of_the_criminal_world.png", "\U0001F576", GOLD),
    ("criminal.png", "\U0001F4B0", RED),
    ("policeman.png", "\U0001F46E", BLUE),
    ("pyromaniac.png", "\U0001F525", RED),
    ("first_aid.png", "\U0001F691", RED),
    ("fixed_fight.png", "\U0001F94A", RED),
    ("bribe_taker.png", "\U0001F4B5", RED),
    ("psycho.png", "\U0001F92A", RED),
    ("car_enthusiast.png", "\U0001F697", RED),
    ("slot_first_win.png", "\U0001F3B0", BRONZE),
    ("slot_lucky_line.png", "\U0001F3B2", SILVER),
    ("slot_big_win.png", "\U0001F48E", BLUE),
    ("slot_jackpot.png", "\U0001F451", GOLD),
    ("lock_achievement.png", "\U0001F512", GREY),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    font = emoji_font()
    for name, emoji, (rim, disc) in ICONS:
        medal(font, emoji, rim, disc).save(os.path.join(OUT, name), optimize=True)


if __name__ == "__main__":
    main()
