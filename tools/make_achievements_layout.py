#!/usr/bin/env python3
"""Writes the achievements screen's layout, data/aspect/1024x768/achievements.xml,
with one row per achievement of data/data/achievements.xml, in the file's
order: a button "a" + id holding the picture "icon", the name "atext_name"
and the description "atext", which the screen fills. Running it again gives
the same file.

    python3 tools/make_achievements_layout.py
"""

import os
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SOURCE = os.path.join(ROOT, "data", "data", "achievements.xml")
OUT = os.path.join(ROOT, "data", "aspect", "1024x768", "achievements.xml")

ROW_WIDTH = 460
ROW_HEIGHT = 112

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<!-- The achievements screen ("Achievements", class LayoutAchievements),
     written by tools/make_achievements_layout.py from data/data/achievements.xml:
     a row "a" + id per achievement in two columns of the list, each with
     its picture ("icon", the lock until won), name ("atext_name") and
     description ("atext"); the progress line "achi_percent", whose colour
     is that of the won count; "reset", shown once something is won, which
     asks before it clears them all. Picture paths resolve in the image
     folder. -->
<Layout name="Achievements" width="1024" height="768">
  <Properties>
    <Property key="sfx_btn_hover">sfx_btn_hover</Property>
  </Properties>
  <Image name="bkg" image="interface/bkg.jpg" width="1024" height="768" z="0"/>
  <Text name="title" x="24" y="16" width="976" height="52" font="medium" align="C" color="FFFFFFFF"
        text="ACHIEVEMENTS_TITLE" z="10"/>
  <Text name="achi_percent" x="24" y="70" width="976" height="36" font="small" align="C" color="FFFF8000"
        z="10"/>
  <ScrollView name="list" x="32" y="112" width="960" height="580" z="10" clip="1" auto_layout="0"
              slider="/interface/scroller.png">
"""

ROW = """    <Button name="a{id}" image="/interface/card.png" x="{x}" y="{y}" width="{w}" height="{h}">
      <Image name="icon" x="8" y="8" width="96" height="96"/>
      <Text name="atext_name" x="116" y="10" width="{tw}" height="32" font="small" align="W" color="FFFFE066"/>
      <Text name="atext" x="116" y="44" width="{tw}" height="60" font="verysmall" lineHeight="20" align="W"
            color="FFFFFFFF"/>
    </Button>
"""

TAIL = """  </ScrollView>
  <Button name="reset" image="interface/button.png" x="800" y="704" width="200" height="56" z="30">
    <Properties><Property key="sfx_btn_hover">sfx_btn_hover</Property></Properties>
    <Text name="caption" width="200" height="56" font="small" align="C" text="ACHIEVEMENTS_RESET"/>
    <Click cmd="reset" param="ask" handler="cur_layout"/>
  </Button>
  <Button name="game_center" image="interface/button.png" x="412" y="704" width="200" height="56" visible="0" z="30">
    <Click cmd="goto_game_center" handler="cur_layout"/>
  </Button>
  <Button name="back" image="interface/button.png" x="24" y="704" width="200" height="56" z="30">
    <Properties><Property key="sfx_btn_hover">sfx_btn_hover</Property></Properties>
    <Text name="caption" width="200" height="56" font="small" align="C" text="PLAY_MENU_BACK"/>
    <Click cmd="layout" param="back"/>
  </Button>
</Layout>
"""


def main():
    ids = [entry.get("openfeintid") for entry in ET.parse(SOURCE).getroot().iter("Achievement")]
    rows = []
    for i, ident in enumerate(ids):
        x = (i % 2) * (ROW_WIDTH + 20)
        y = (i // 2) * (ROW_HEIGHT + 8)
        rows.append(ROW.format(id=ident, x=x, y=y, w=ROW_WIDTH, h=ROW_HEIGHT, tw=ROW_WIDTH - 124))
    with open(OUT, "w", encoding="utf-8") as out:
        out.write(HEAD + "".join(rows) + TAIL)


if __name__ == "__main__":
    main()
