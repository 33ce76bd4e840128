#!/usr/bin/python3
"""Checks the game data under a resource root and prints a summary.

    /usr/bin/python3 tools/world/validate.py OUTPUT_ROOT [--achievements FILE]

It reads what tools/world/generate.py wrote (the games list, every episode's
files, the string tables) the way the game reads them, and checks that the
world can be played: every element reachable from its episode's start set,
also in kids-safe mode; every quest, puzzle and main episode completable;
every game unlocked by another; every achievement of the edition's checker
earnable; group sizes, id rules, counts; a name and a description in every
language. The achievements file defaults to OUTPUT_ROOT/data/achievements.xml.

Exit status 1 when a check fails; the summary lists dead ends (elements that
take part in no reaction as a source) without failing on them.
"""

import argparse
import csv
import os
import re
import sys
import xml.etree.ElementTree as ET
from collections import Counter, defaultdict, deque

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import worldsource  # noqa: E402  (the group hints and the two checker ids)

GROUP_LIMIT = 10
MIN_ELEMENTS = 400
MIN_GROUPS = 20
MAIN_FIRST = "main_game_1"
QUESTS = ["quest_%d" % n for n in range(1, 7)]
MIN_PUZZLES = 3
KEY_REACTIONS = 20          # more than this many reactions with "criminal" / "police"
DESCRIPTION_SUFFIX = "_DESC"
CYRILLIC = re.compile("[\u0400-\u04ff]")
SENTENCE_END = re.compile(r"[.!?…][\"»”]?(?:\s|$)")
PUZZLE_STATE_LIMIT = 500000


# --- Reading the data as the game does ------------------------------------

def flag(value):
    return value.lower() in ("true", "1", "yes")


def resolve(base_file, path):
    if path.startswith("/"):
        path = path[1:]
    return os.path.normpath(os.path.join(os.path.dirname(base_file), path))


class ElementInfo:
    def __init__(self, group, adult, quest, consumable):
        self.group = group
        self.adult = adult
        self.quest = quest
        self.consumable = consumable


class Condition:
    def __init__(self, cid, cls, attributes, actions):
        self.id = cid
        self.cls = cls
        self.attributes = attributes
        self.actions = actions      # (cmd, param)


class Episode:
    def __init__(self, name):
        self.name = name
        self.version = 0
        self.layout = ""
        self.type = "main"
        self.elements = {}          # name -> ElementInfo, first definition wins
        self.reactions = {}         # sorted sources -> results, first row wins
        self.start = {}             # name -> count
        self.conditions = []
        self.properties = {}
        self.path = ""


def read_elements(path, episode):
    root = ET.parse(path).getroot()
    if root.tag != "Elements":
        return
    for node in root.findall("Element"):
        name = (node.text or "").strip()
        group = node.get("group", "")
        if not name or not group or name in episode.elements:
            continue
        episode.elements[name] = ElementInfo(group, flag(node.get("adult", "")), flag(node.get("quest", "")),
                                              flag(node.get("consumable", "")))


def read_reactions_csv(path, episode):
    with open(path, encoding="utf-8", newline="") as handle:
        for row in csv.reader(handle):
            if len(row) <= 2:
                continue
            results = []
            for cell in row[2:]:
                if cell.startswith("$") and "=" in cell:
                    continue
                results.append(cell.split("(", 1)[0])
            episode.reactions.setdefault(tuple(sorted(row[:2])), tuple(results))


def read_reactions_xml(path, episode):
    root = ET.parse(path).getroot()
    if root.tag != "Reactions":
        return

    def side(node, prefix):
        names = []
        while node.get(f"{prefix}{len(names)}"):
            names.append(node.get(f"{prefix}{len(names)}"))
        return names

    for node in root.findall("Reaction"):
        sources, results = side(node, "e"), side(node, "r")
        if len(sources) >= 2 and results:
            episode.reactions.setdefault(tuple(sorted(sources)), tuple(results))


def read_episode(name, path):
    episode = Episode(name)
    episode.path = path
    root = ET.parse(path).getroot()
    if root.tag != "Episode":
        return episode
    episode.version = int(root.get("version", "0") or 0)
    episode.layout = (root.findtext("Layout") or "").strip()
    episode.type = (root.findtext("GameType") or "main").strip() or "main"
    elements = (root.findtext("Elements") or "").strip()
    reactions = root.find("Reactions")
    if elements:
        read_elements(resolve(path, elements), episode)
    if reactions is not None and (reactions.text or "").strip():
        reader = read_reactions_csv if reactions.get("type", "xml") == "csv" else read_reactions_xml
        reader(resolve(path, reactions.text.strip()), episode)
    start = root.find("Start")
    for node in (start.findall("Element") if start is not None else []):
        element = (node.text or "").strip()
        if element in episode.elements:
            episode.start[element] = max(1, int(node.get("count", "0") or 0))
    actions = root.find("Actions")
    for node in (actions.findall("Condition") if actions is not None else []):
        commands = [(a.get("cmd", ""), a.get("param", "")) for a in node.findall("Action")]
        episode.conditions.append(Condition(node.get("id", ""), node.get("class", ""), dict(node.attrib), commands))
    for node in root.iter("Property"):
        episode.properties[node.get("key", "")] = node.text or ""
    return episode


class Package:
    def __init__(self, node):
        self.name = node.get("name", "")
        self.file = node.get("file", "")
        self.next = node.get("next", "")
        self.unlocked = node.get("unlocked", "0") == "1"


def read_strings(root):
    tables = {}
    base = os.path.join(root, "localization")
    for language in sorted(os.listdir(base)) if os.path.isdir(base) else []:
        folder = os.path.join(base, language)
        if "." in language or not os.path.isdir(folder):
            continue
        table = {}
        for file_name in sorted(os.listdir(folder)):
            if not file_name.endswith(".xml") or file_name in ("knowledge.xml", "alphabet.xml"):
                continue
            document = ET.parse(os.path.join(folder, file_name)).getroot()
            if document.tag != "Localization":
                continue
            for node in document.findall("String"):
                table.setdefault(node.get("name", ""), node.text or "")
        tables[language.upper()] = table
    return tables


# --- Playing by closure ----------------------------------------------------

class Closure:
    """What one episode can reach from its start set, in rounds: level 0 is
    the start set, level n what reactions between lower levels make."""

    def __init__(self, episode, kids):
        self.visible = {n for n, info in episode.elements.items() if not (kids and info.adult)}
        self.reactions = {s: r for s, r in episode.reactions.items()
                          if r and all(n in self.visible for n in s + r)}
        self.level = {n: 0 for n in episode.start if n in self.visible}
        self.producer = {}
        frontier = True
        round_number = 0
        while frontier:
            round_number += 1
            frontier = False
            known = set(self.level)
            for sources, results in self.reactions.items():
                if not all(s in known for s in sources):
                    continue
                for name in results:
                    if name not in self.level:
                        self.level[name] = round_number
                        self.producer[name] = sources
                        frontier = True

    def reachable(self, name):
        return name in self.level

    def plan(self, targets):
        """Reactions that make every target, each once, in an order that can
        be played (sources before the reactions that use them)."""
        done, order = set(), []

        def need(name):
            if name not in self.producer:
                return
            sources = self.producer[name]
            if sources in done:
                return
            for source in sources:
                need(source)
            done.add(sources)
            order.append(sources)

        for target in targets:
            need(target)
        return order

    def plan_for_reaction(self, sources):
        return self.plan(sources) + [sources]


def solve_puzzle(episode, goal):
    """The shortest list of reactions that makes the goal under the puzzle's
    rules (every source used up, at most ten copies a group), or None."""
    group_of = {name: info.group for name, info in episode.elements.items()}
    return worldsource.solve_puzzle(episode.reactions, episode.start, group_of, goal)


# --- The checks ------------------------------------------------------------

class Report:
    def __init__(self):
        self.failures = []
        self.lines = []

    def fail(self, text):
        self.failures.append(text)

    def check(self, ok, text):
        if not ok:
            self.fail(text)
        return ok

    def say(self, text=""):
        self.lines.append(text)


def sentences(text):
    return len(SENTENCE_END.findall(text)) or 1


def check_texts(report, strings, key, what):
    for language in worldsource.LANGUAGES:
        table = strings.get(language, {})
        for text_key, kind in ((key, "name"), (key + DESCRIPTION_SUFFIX, "description")):
            text = table.get(text_key, "")
            if not report.check(text, f"{what} has no {language} {kind} (key {text_key})"):
                continue
            cyrillic = bool(CYRILLIC.search(text))
            report.check(cyrillic == (language == "RU"), f"{what}: the {language} {kind} is in the wrong script: {text}")
            if kind == "description":
                report.check(sentences(text) <= 2, f"{what}: the {language} description is longer than two sentences")


def validate(root, achievements_path):
    report = Report()
    list_path = os.path.join(root, "data", "pellix_morv.xml")
    games = ET.parse(list_path).getroot()
    packages = [Package(node) for node in games.findall("Package")]
    episodes = {p.name: read_episode(p.name, resolve(list_path, p.file)) for p in packages}
    strings = read_strings(root)
    source = worldsource.load()
    normal = {name: Closure(ep, False) for name, ep in episodes.items()}
    kids = {name: Closure(ep, True) for name, ep in episodes.items()}

    # Ids, groups and their sizes over the whole world.
    definitions = {}
    for name, episode in episodes.items():
        for element, info in episode.elements.items():
            report.check(worldsource.ELEMENT_ID.match(element),
                         f"{name}: element id '{element}' is not lower case or ends in a digit")
            first = definitions.setdefault(element, (info.group, info.adult, name))
            report.check(first[:2] == (info.group, info.adult),
                         f"'{element}' is in group {info.group} (adult {info.adult}) in {name} but {first[0]} "
                         f"(adult {first[1]}) in {first[2]}")
    members = defaultdict(set)
    for element, (group, _, _) in definitions.items():
        members[group].add(element)
    for group, names in members.items():
        report.check(len(names) <= GROUP_LIMIT, f"group {group} holds {len(names)} elements (at most {GROUP_LIMIT})")
        report.check(group not in definitions, f"group {group} has the id of an element")
        hint = source.groups.get(group)
        report.check(hint is not None and hint.colour and hint.emoji, f"group {group} has no colour and emoji hint")
        check_texts(report, strings, group, f"group {group}")
    for element in definitions:
        check_texts(report, strings, element, f"element {element}")
    report.check(len(definitions) >= MIN_ELEMENTS, f"{len(definitions)} distinct elements, fewer than {MIN_ELEMENTS}")
    report.check(len(members) >= MIN_GROUPS, f"{len(members)} groups, fewer than {MIN_GROUPS}")
    report.check("Crime" in members, "there is no group Crime")

    # The same two sources give the same result everywhere.
    seen_pairs = {}
    for name, episode in episodes.items():
        for sources, results in episode.reactions.items():
            first = seen_pairs.setdefault(sources, (results, name))
            report.check(sorted(first[0]) == sorted(results),
                         f"{' + '.join(sources)} gives {', '.join(results)} in {name} but "
                         f"{', '.join(first[0])} in {first[1]}")

    # Each episode on its own.
    dead_ends = {}
    for package in packages:
        name, episode = package.name, episodes[package.name]
        expected = "Puzzle" if episode.type == "puzzle" else "Groups"
        report.check(episode.layout == expected, f"{name}: layout '{episode.layout}', expected {expected}")
        report.check(episode.version >= 1, f"{name}: the episode has no version")
        report.check(episode.start, f"{name}: no start elements")
        title = episode.properties.get("gameName", "")
        for language in worldsource.LANGUAGES:
            report.check(title and strings.get(language, {}).get(title), f"{name}: no {language} title ({title})")
        used = Counter()
        as_source = set()
        for sources, results in episode.reactions.items():
            used.update(sources + results)
            as_source.update(sources)
            for element in sources + results:
                report.check(element in episode.elements, f"{name}: reaction {' + '.join(sources)} names "
                                                          f"'{element}', which its element list lacks")
        for element, info in episode.elements.items():
            report.check(used[element] > 0, f"{name}: {element} takes part in no reaction")
            report.check(normal[name].reachable(element), f"{name}: {element} cannot be reached from the start set")
            if not info.adult:
                report.check(kids[name].reachable(element),
                             f"{name}: {element} cannot be reached in kids-safe mode (make it adult or give it a "
                             f"recipe without adult elements)")
        dead_ends[name] = [e for e in episode.elements if e not in as_source]
        check_completion(report, package, episode, normal[name], kids[name])
        if episode.type == "quest":
            check_quest_lines(report, root, package, episode, strings)

    check_unlocks(report, packages, episodes, kids)
    check_shape(report, packages, episodes)
    earned = check_achievements(report, achievements_path, episodes, normal)
    summarise(report, packages, episodes, normal, kids, definitions, members, dead_ends, earned)
    return report


def completion_condition(episode):
    for condition in episode.conditions:
        if any(cmd == "complete" for cmd, _ in condition.actions):
            return condition
    return None


def check_completion(report, package, episode, closure, kids):
    name = package.name
    if episode.type == "puzzle":
        check_puzzle(report, package, episode)
        return
    condition = completion_condition(episode)
    if not report.check(condition is not None, f"{name}: no condition completes the game"):
        return
    if episode.type == "main":
        report.check(condition.cls in ("progress_percents", "all_elements"),
                     f"{name}: a main episode completes on its progress, not on {condition.cls}")
        commands = dict(condition.actions)
        if package.next:
            report.check(commands.get("next_episode") == package.next,
                         f"{name}: completing it does not step to {package.next}")
    elif episode.type == "quest":
        report.check(condition.cls == "quest_elements", f"{name}: a quest completes on its quest elements")
        quest = [e for e, info in episode.elements.items() if info.quest]
        report.check(quest, f"{name}: no quest elements")
        for element in quest:
            report.check(closure.reachable(element), f"{name}: quest element {element} cannot be reached")
        visible = [e for e in quest if not episode.elements[e].adult]
        # With no visible quest element the quest would count as done at once in kids-safe mode.
        report.check(visible, f"{name}: every quest element is adult, so kids-safe mode finishes it unplayed")
    else:
        report.fail(f"{name}: unknown game type {episode.type}")


def check_quest_lines(report, root, package, episode, strings):
    """A quest names its goal from its start, on the status bar, with every
    quest element in every language, and closes with a teaser whose lines
    exist in every language."""
    name = package.name
    quest = [e for e, info in episode.elements.items() if info.quest]
    initial = next((c for c in episode.conditions if c.cls == "initial"), None)
    goals = [param for cmd, param in (initial.actions if initial else []) if cmd == "set_status"]
    if report.check(goals, f"{name}: the quest does not state its goal when it starts"):
        for language in worldsource.LANGUAGES:
            table = strings.get(language, {})
            line = table.get(goals[0], "").replace("|", "")
            report.check(line, f"{name}: no {language} text for its goal {goals[0]}")
            for element in quest:
                element_name = table.get(element, "").replace("|", "")
                report.check(element_name and element_name in line,
                             f"{name}: its {language} goal line does not name the quest element {element}")
    condition = completion_condition(episode)
    endings = [param for cmd, param in (condition.actions if condition else []) if cmd == "show_teaser"]
    if not report.check(endings, f"{name}: finishing the quest shows no closing teaser"):
        return
    path = os.path.join(root, "aspect", "1024x768", endings[0])
    if not report.check(os.path.isfile(path), f"{name}: its closing teaser {endings[0]} does not exist"):
        return
    stages = [node.get("text") for node in ET.parse(path).getroot().findall("Stage") if node.get("text")]
    report.check(stages, f"{name}: its closing teaser has no lines")
    for key in stages:
        for language in worldsource.LANGUAGES:
            report.check(strings.get(language, {}).get(key), f"{name}: no {language} text for {key} of its closing teaser")


def check_puzzle(report, package, episode):
    """A puzzle completes itself on its target: no ending action, the puzzle
    screen, the win box's texts, and the winning way beside the episode."""
    name = package.name
    report.check(completion_condition(episode) is None,
                 f"{name}: a puzzle completes itself; an ending action would announce the win twice")
    goal = episode.properties.get("targetElement", "")
    if not report.check(goal in episode.elements and not episode.elements[goal].adult,
                        f"{name}: the target {goal!r} must be a non-adult element of the puzzle"):
        return
    for key in ("winMsg", "winIcon"):
        report.check(episode.properties.get(key, ""), f"{name}: no {key}")
    way = solve_puzzle(episode, goal)
    if not report.check(way is not None, f"{name}: the target {goal} cannot be made with the start stock"):
        return
    report.check(episode.properties.get("minimumReactions", "") == str(len(way)),
                 f"{name}: minimumReactions is not the winning way's {len(way)} reactions")
    table = episode.properties.get("filteredReactions", "")
    path = resolve(episode.path, table) if table else ""
    if not report.check(path and os.path.isfile(path), f"{name}: no winning-way table {table!r}"):
        return
    with open(path, newline="", encoding="utf-8") as handle:
        rows = [row for row in csv.reader(handle) if row]
    way_pairs = {tuple(sorted(pair)) for pair in way}
    listed = {tuple(sorted(row[:2])) for row in rows if len(row) > 2}
    report.check(listed == way_pairs, f"{name}: {table} does not hold exactly the winning way")
    for row in rows:
        pair = tuple(sorted(row[:2]))
        report.check(episode.reactions.get(pair) == tuple(row[2:]),
                     f"{name}: {table} names {row}, which is not a reaction of the puzzle")


def check_unlocks(report, packages, episodes, kids):
    opened = {p.name for p in packages if p.unlocked}
    report.check(packages and packages[0].unlocked, "the first package is not unlocked")
    changed = True
    while changed:
        changed = False
        for name in sorted(opened):
            for condition in episodes[name].conditions:
                for cmd, param in condition.actions:
                    if cmd != "unlock" or param in opened:
                        continue
                    count = int(condition.attributes.get("count", "0") or 0)
                    if condition.cls == "count_elements":
                        report.check(0 < count <= len(kids[name].level),
                                     f"{name}: unlocking {param} needs {count} opened elements, but kids-safe "
                                     f"mode only reaches {len(kids[name].level)}")
                    opened.add(param)
                    changed = True
    for package in packages:
        report.check(package.name in opened, f"{package.name}: no game unlocks it")


def check_shape(report, packages, episodes):
    names = [p.name for p in packages]
    if not report.check(MAIN_FIRST in episodes, f"the games list has no {MAIN_FIRST}"):
        return
    first = episodes[MAIN_FIRST]
    report.check(first.type == "main", f"{MAIN_FIRST} is not of type main")
    chain, current = [], MAIN_FIRST
    by_name = {p.name: p for p in packages}
    while current in by_name and current not in chain:
        chain.append(current)
        current = by_name[current].next
    report.check(len(chain) >= 2 and all(episodes[c].type == "main" for c in chain),
                 f"the main chain is {chain}; it needs further main episodes")
    found = [e for e in first.elements if e not in first.start]
    groups = {first.elements[e].group for e in found}
    report.check(len(found) > 150, f"{MAIN_FIRST} has {len(found)} elements besides its start set (needs > 150)")
    report.check(len(groups) > 15, f"{MAIN_FIRST} has {len(groups)} groups besides the start set's (needs > 15)")
    report.check(len(first.reactions) > 300, f"{MAIN_FIRST} has {len(first.reactions)} reactions (needs > 300)")
    crime = [e for e, info in first.elements.items() if info.group == "Crime"]
    report.check(len(crime) > 9, f"{MAIN_FIRST} has {len(crime)} elements in Crime (needs > 9)")
    for quest in QUESTS:
        report.check(quest in names and episodes[quest].type == "quest", f"the games list has no quest {quest}")
    puzzles = [n for n in names if episodes[n].type == "puzzle"]
    report.check(len(puzzles) >= MIN_PUZZLES, f"{len(puzzles)} puzzles, fewer than {MIN_PUZZLES}")


def check_achievements(report, path, episodes, normal):
    """Every rule of the edition's checker, with the game it is earned in and
    how many reactions lead there."""
    ids = set()
    if report.check(os.path.exists(path), f"no achievements file at {path}"):
        ids = {node.get("openfeintid", "") for node in ET.parse(path).getroot().iter("Achievement")}
    earned = []

    def rule(achievement, game, ok, how, steps):
        report.check(achievement in ids, f"achievement {achievement} is missing from {path}")
        report.check(ok, f"achievement {achievement} cannot be earned: {how}")
        earned.append((achievement, game, how, steps))

    first = episodes.get(MAIN_FIRST)
    closure = normal.get(MAIN_FIRST)
    if first and closure:
        found = len([e for e in first.elements if e not in first.start and closure.reachable(e)])
        groups = len({first.elements[e].group for e in first.elements if e not in first.start})
        reactions = len(closure.reactions)
        crime = [e for e, info in first.elements.items() if info.group == "Crime" and closure.reachable(e)]
        rule("grp.001_a_good_start", MAIN_FIRST, found > 10, f"{found} elements to find", 11)
        rule("grp.002_worlds_diversity", MAIN_FIRST, groups > 15, f"{groups} groups", None)
        rule("grp.003_half_the_battle", MAIN_FIRST, found > 150, f"{found} elements to find", 151)
        rule("grp.004_practice_makes_perfect", MAIN_FIRST, reactions > 50, f"{reactions} reactions", 51)
        rule("grp.005_master_of_his_craft", MAIN_FIRST, reactions > 300, f"{reactions} reactions", 301)
        rule("grp.007_push_the_matter_through", MAIN_FIRST, len(crime) > 9, f"{len(crime)} Crime elements",
             len(closure.plan(crime)))
        for achievement, element in (("grp.008_criminals_nightmare", "alcatraz"),
                                     ("grp.009_legend_of_the_criminal_world", worldsource.CRIME_BOSS)):
            rule(achievement, MAIN_FIRST, closure.reachable(element), f"open {element}",
                 len(closure.plan([element])))
    quest_rules = [("grp.012_pyromaniac", "quest_1", ("burned_pub",), None),
                   ("grp.013_first_aid", "quest_2", ("ambulance",), None),
                   ("grp.014_fixed_fight", "quest_3", None, ("fall", "second_round")),
                   ("grp.015_bribe_taker", "quest_4", None, tuple(sorted(("bribe", worldsource.BRIBED_OFFICIAL)))),
                   ("grp.016_psycho", "quest_5", None, ("bank_clerk", "rpg")),
                   ("grp.017_car_enthusiast", "quest_6", ("automotive_warehouse",), None)]
    for achievement, game, elements, pair in quest_rules:
        closure = normal.get(game)
        if closure is None:
            rule(achievement, game, False, "the quest is missing", None)
        elif elements:
            rule(achievement, game, closure.reachable(elements[0]), f"open {elements[0]}",
                 len(closure.plan(elements)))
        else:
            ok = pair in closure.reactions and all(closure.reachable(n) for n in pair)
            rule(achievement, game, ok, f"react {' + '.join(pair)}",
                 len(closure.plan_for_reaction(pair)) if ok else None)
    for achievement, element in (("grp.010_criminal", "criminal"), ("grp.011_policeman", "police")):
        count = 0
        for name, closure in normal.items():
            count += sum(1 for s in closure.reactions if element in s and all(closure.reachable(n) for n in s))
        rule(achievement, "all games", count > KEY_REACTIONS, f"{count} reactions with {element} as a source",
             None)
    closure = normal.get(MAIN_FIRST)
    if closure:
        options = [s for s in closure.reactions if "criminal" in s]
        shortest = min((len(closure.plan_for_reaction(s)) for s in options), default=None)
        report.check(shortest is not None and shortest <= 6,
                     f"the police-points tutorial needs an early reaction with criminal in {MAIN_FIRST}")
        earned.append(("tutorial tut_kavrin", MAIN_FIRST, "a reaction with criminal", shortest))
    for name in episodes:
        if name.startswith("main_game_") and name != MAIN_FIRST:
            report.check(f"go_to_{name}" in ids, f"achievement go_to_{name} is missing from {path}")
    return earned


def summarise(report, packages, episodes, normal, kids, definitions, members, dead_ends, earned):
    say = report.say
    say(f"{len(definitions)} distinct elements in {len(members)} groups "
        f"(largest group {max(len(m) for m in members.values())}); "
        f"{sum(1 for d in definitions.values() if d[1])} adult")
    say(f"{len(packages)} games: " + ", ".join(p.name for p in packages))
    say("")
    say(f"{'game':<20}{'type':<8}{'start':>6}{'elems':>7}{'groups':>7}{'react':>7}{'adult':>7}"
        f"{'kids':>6}{'dead':>6}{'depth':>7}{'plan':>6}{'kplan':>7}")
    for package in packages:
        name, episode = package.name, episodes[package.name]
        closure, kid = normal[name], kids[name]
        if episode.type == "puzzle":
            goal = episode.properties.get("targetElement", "")
            solution = solve_puzzle(episode, goal) or []
            plan, kplan = len(solution), len(solution)
        elif episode.type == "quest":
            quest = [e for e, i in episode.elements.items() if i.quest]
            plan = len(closure.plan(quest))
            kplan = len(kid.plan([e for e in quest if kid.reachable(e)]))
        else:
            plan, kplan = len(closure.plan(list(closure.level))), len(kid.plan(list(kid.level)))
        say(f"{name:<20}{episode.type:<8}{len(episode.start):>6}{len(episode.elements):>7}"
            f"{len({i.group for i in episode.elements.values()}):>7}{len(episode.reactions):>7}"
            f"{sum(1 for i in episode.elements.values() if i.adult):>7}{len(kid.level):>6}"
            f"{len(dead_ends[name]):>6}{max(closure.level.values(), default=0):>7}{plan:>6}{kplan:>7}")
    say("(kids: elements kids-safe mode reaches; dead: elements that are no reaction's source; depth: rounds of")
    say(" reactions to reach everything; plan/kplan: reactions on a path to the end, normal/kids-safe)")
    say("")
    say("Achievements of the edition's checker:")
    for achievement, game, how, steps in earned:
        steps_text = f", about {steps} reactions" if steps else ""
        say(f"  {achievement:<40} {game:<12} {how}{steps_text}")
    say("")
    say("Dead ends (no reaction uses them as a source):")
    for package in packages:
        if dead_ends[package.name]:
            say(f"  {package.name}: {', '.join(sorted(dead_ends[package.name]))}")


def main(argv):
    parser = argparse.ArgumentParser(description="Check the generated game data.")
    parser.add_argument("root", help="the resource root generate.py wrote into")
    parser.add_argument("--achievements", help="the achievements file (default ROOT/data/achievements.xml)")
    args = parser.parse_args(argv[1:])
    achievements = args.achievements or os.path.join(args.root, "data", "achievements.xml")
    try:
        report = validate(args.root, achievements)
    except (OSError, ET.ParseError, worldsource.SourceError) as error:
        print(f"error: {error}")
        return 1
    print("\n".join(report.lines))
    print("")
    if report.failures:
        print(f"{len(report.failures)} problems:")
        for failure in report.failures:
            print("  " + failure)
        return 1
    print("All checks passed.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
