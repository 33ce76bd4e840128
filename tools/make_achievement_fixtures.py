#!/usr/bin/env python3
"""Writes the small games lists the edition's achievements checker is tested
on, under tests/app/fixtures/:

- achievements/: "main_game_1" and "quest_1" ... "quest_6", with the
  achievements file (the checker's sixteen ids and one numbered 006 that no
  rule earns);
- achievements_no_quest_4/: the same games but "quest_4", read from the first
  folder.

"main_game_1" holds more than 150 elements to find in more than 15 groups,
eleven "Crime" elements and more than 300 reactions; every quest has its key
element or reaction and two reactions each with "criminal" and "police", so
counts over all games can be split between them. "main_game_1" also has the
bribe reaction of "quest_4", which earns nothing there."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "app", "fixtures")
FULL = "achievements"
NO_QUEST_4 = "achievements_no_quest_4"

START = ["citizen", "street"]
GROUPS = {
    "Street": START,
    "Crime": ["criminal", "crime_boss", "thief", "robber", "forger", "smuggler", "hacker", "fence",
              "pickpocket", "racketeer", "arsonist"],
    "Law": ["police", "alcatraz", "detective"],
    "Corruption": ["bribe", "official"],
    "Rescue": ["ambulance"],
    "Fire": ["burned_pub"],
    "Cars": ["automotive_warehouse"],
}
DISTRICTS = ["harbour", "market", "park", "station", "school", "hospital", "bank", "garage", "stadium",
             "church", "theatre", "museum", "factory", "airport", "hotel", "library", "bridge"]
PLACES = ["north", "south", "east", "west", "gate", "yard", "tower", "hall", "corner"]
DISTRICT_REACTIONS = 330
KEY_PARTNERS = 25

ACHIEVEMENTS = ["grp.001_a_good_start", "grp.002_worlds_diversity", "grp.003_half_the_battle",
                "grp.004_practice_makes_perfect", "grp.005_master_of_his_craft", "grp.006_not_earned_here",
                "grp.007_push_the_matter_through", "grp.008_criminals_nightmare",
                "grp.009_legend_of_the_criminal_world", "grp.010_criminal", "grp.011_policeman",
                "grp.012_pyromaniac", "grp.013_first_aid", "grp.014_fixed_fight", "grp.015_bribe_taker",
                "grp.016_psycho", "grp.017_car_enthusiast"]

# name: (group of each element, start elements, reactions "a,b,result")
QUESTS = {
    "quest_1": ({"pub": "Fire", "lighter": "Fire", "burned_pub": "Fire"}, ["pub", "lighter"],
                ["lighter,pub,burned_pub"]),
    "quest_2": ({"doctor": "Rescue", "van": "Rescue", "ambulance": "Rescue"}, ["doctor", "van"],
                ["doctor,van,ambulance"]),
    "quest_3": ({"second_round": "Ring", "fall": "Ring", "punch": "Ring", "knockout": "Ring"},
                ["second_round", "fall", "punch"], ["fall,second_round,knockout", "punch,second_round,knockout"]),
    "quest_4": ({"bribe": "Corruption", "official": "Corruption", "corrupt_official": "Corruption"},
                ["bribe", "official"], ["bribe,official,corrupt_official"]),
    "quest_5": ({"bank_clerk": "Bank", "rpg": "Bank", "panic": "Bank"}, ["bank_clerk", "rpg"],
                ["bank_clerk,rpg,panic"]),
    "quest_6": ({"car": "Cars", "warehouse": "Cars", "automotive_warehouse": "Cars"}, ["car", "warehouse"],
                ["car,warehouse,automotive_warehouse"]),
}


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def episode_xml(name, game_type, start):
    starts = "".join(f"        <Element>{element}</Element>\n" for element in start)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<Episode>\n'
            "    <Elements>elements.xml</Elements>\n"
            '    <Reactions type="csv">reactions.csv</Reactions>\n'
            f"    <GameType>{game_type}</GameType>\n"
            f"    <Save>{name}_save.xml</Save>\n"
            f"    <Start>\n{starts}    </Start>\n</Episode>\n")


def elements_xml(groups):
    lines = "".join(f'    <Element group="{group}">{element}</Element>\n' for element, group in groups.items())
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<Elements>\n{lines}</Elements>\n'


def write_game(name, game_type, groups, start, reactions):
    folder = os.path.join(OUT, FULL, "data", "games", name)
    write(os.path.join(folder, "episode.xml"), episode_xml(name, game_type, start))
    write(os.path.join(folder, "elements.xml"), elements_xml(groups))
    write(os.path.join(folder, "reactions.csv"), "".join(line + "\n" for line in reactions))


def reaction(first, second, result):
    return ",".join(sorted((first, second)) + [result])


def main_game():
    groups = {element: group for group, members in GROUPS.items() for element in members}
    district = []
    for name in DISTRICTS:
        for place in PLACES:
            element = f"{name}_{place}"
            groups[element] = name.capitalize()
            district.append(element)
    others = [element for element in groups if element not in ("criminal", "police")]
    reactions = []
    # Results are district elements, so a reaction with a key element is one
    # only through its sources; the two below make a key element.
    for key in ("criminal", "police"):
        for i, partner in enumerate(others[:KEY_PARTNERS]):
            reactions.append(reaction(key, partner, district[i]))
    reactions.append(reaction("citizen", "thief", "criminal"))
    reactions.append(reaction("citizen", "detective", "police"))
    reactions.append(reaction("bribe", "official", district[0]))
    count = 0
    for i, first in enumerate(district):
        for second in district[i + 1:]:
            if count == DISTRICT_REACTIONS:
                break
            reactions.append(reaction(first, second, district[(i + 1) % len(district)]))
            count += 1
    write_game("main_game_1", "main", groups, START, reactions)


def quests():
    for name, (groups, start, reactions) in QUESTS.items():
        groups = dict(groups)
        groups["criminal"] = "Crime"
        groups["police"] = "Law"
        keys = list(reactions)
        for key in ("criminal", "police"):
            for partner in start[:2]:
                keys.append(reaction(key, partner, start[0]))
        write_game(name, "quest", groups, start + ["criminal", "police"], keys)


def games_list(prefix, names):
    packages = "".join(f'    <Package name="{name}" file="{prefix}games/{name}/episode.xml" unlocked="1"/>\n'
                       for name in names)
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<Game>\n{packages}</Game>\n'


def achievements_xml():
    lines = "".join(f'    <Achievement openfeintid="{id}" points="10" name="{id}" desc="{id}" '
                    f'image="/achievements/{id}.png"/>\n' for id in ACHIEVEMENTS)
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<Achievements>\n{lines}</Achievements>\n'


def main():
    main_game()
    quests()
    names = ["main_game_1"] + list(QUESTS)
    write(os.path.join(OUT, FULL, "data", "pellix_morv.xml"), games_list("", names))
    write(os.path.join(OUT, NO_QUEST_4, "data", "pellix_morv.xml"),
          games_list(f"../../{FULL}/data/", [name for name in names if name != "quest_4"]))
    for folder in (FULL, NO_QUEST_4):
        write(os.path.join(OUT, folder, "data", "achievements.xml"), achievements_xml())


if __name__ == "__main__":
    main()
