#!/usr/bin/env python3
"""Writes the series' showcase file "universe/universe.json" of each shipped
language from the table below: the ids line, one order line per game, one
game line per game, every line ended by a line break (the reader drops a
last line without one). Descriptions are localisation keys of universe.xml;
"click_uri" values are names in data/data/links.plist; pictures are drawn by
tools/make_universe_pictures.sh. Running it again gives the same files."""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
# (short name, platforms, buttons left out of the order)
GAMES = [
    ("morv", ["desktop", "tablet"], []),
    ("sarnet", ["desktop"], ["film"]),  # no film yet
    ("castr", ["desktop", "tablet", "phone"], []),
    ("feldwyn", ["desktop", "phone"], []),
    ("yarrowby", ["desktop", "tablet", "phone"], []),
]
LINKS = [(2, "store", "but_store", "but_store_main"), (0, "site", "but_site", "site_big"),
         (0, "film", "but_film", "film_big")]


# The series' mark under a game's descriptions carries words: one picture
# per language (drawn by tools/make_universe_pictures.sh).
SERIES_MARKS = {"EN": "universe/series_mark.png", "RU": "universe/series_mark_ru.png"}


def game_lines(n, name, platforms, left_out, language):
    prefix = f"uni_game{n}"
    buttons = [{"type": kind, "id": f"{prefix}_{what}", "click_uri": f"{prefix}_{what}",
                "img_uri": f"universe/{small}.png", "img_uri2": f"universe/{big}.png"}
               for kind, what, small, big in LINKS]
    buttons += [{"type": 1, "id": f"{prefix}_{p}", "img_uri": f"universe/pl_{p}.png",
                 "img_uri2": f"universe/pl_{p}_big.png"} for p in platforms]
    order = [b["id"] for b in buttons if b["id"][len(prefix) + 1:] not in left_out]
    game = {"id": "pellix" + name, "banner_uri": f"universe/banner_{n}.png",
            "game_img": f"universe/logo_{n}.png", "game_img2": SERIES_MARKS[language],
            "icon": f"universe/icon_{n}.png",
            **{f"desc{d}": f"UNIVERSE_GAME{n}_DESC{d}" for d in range(1, 5)},
            "scr": [f"universe/screen_{n}_{s}.png" for s in (1, 2)], "buttons": buttons}
    return json.dumps({"banners": order}), json.dumps(game)


def main():
    ids = [f"uni_game{n}" for n in range(1, len(GAMES) + 1)]
    for language in SERIES_MARKS:
        pairs = [game_lines(n, *game, language) for n, game in enumerate(GAMES, 1)]
        text = "\n".join([json.dumps({"ids": ids})] + [p[0] for p in pairs] + [p[1] for p in pairs]) + "\n"
        folder = ROOT / "data" / "localization" / language / "universe"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "universe.json").write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
