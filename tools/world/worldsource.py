"""Reads the world's source tables (groups.txt, elements.txt, games.txt and
episodes/*.txt next to this file) into plain objects.

The tables are meant to be edited by hand, so every mistake is reported with
its file and line, and reading stops at the first one.
"""

import os
import re

LANGUAGES = ("EN", "RU")
GAME_TYPES = ("main", "quest", "puzzle")

# The two element ids the edition's achievements checker needs from the data:
# the crime boss (grp.009) and the official who takes the bribe (grp.015).
CRIME_BOSS = "crime_boss"
BRIBED_OFFICIAL = "official"

ELEMENT_ID = re.compile(r"^[a-z](?:[a-z0-9_]*[a-z_])?$")
GROUP_ID = re.compile(r"^[A-Z][A-Za-z]*$")
COLOUR = re.compile(r"^#[0-9a-f]{6}$")
PACKAGE = re.compile(r"^[a-z][a-z0-9_]*$")

HERE = os.path.dirname(os.path.abspath(__file__))


class SourceError(Exception):
    pass


class Group:
    def __init__(self, gid, colour, emoji, names, descriptions):
        self.id = gid
        self.colour = colour
        self.emoji = emoji
        self.names = names
        self.descriptions = descriptions


class Element:
    def __init__(self, eid, group, adult, names, descriptions):
        self.id = eid
        self.group = group
        self.adult = adult
        self.names = names
        self.descriptions = descriptions


class Reaction:
    def __init__(self, sources, results, where):
        self.sources = tuple(sorted(sources))
        self.results = tuple(results)
        self.where = where


class Episode:
    def __init__(self, name, path):
        self.name = name
        self.path = path
        self.type = ""
        self.titles = {}
        self.start = []          # (element id, count) in file order
        self.next = ""
        self.unlocks = []        # (package, opened-element count)
        self.quest = []          # quest elements (quests)
        self.consumable = []     # consumable elements (puzzles)
        self.goal = ""           # the element that completes a puzzle
        self.win_texts = {}      # the message of a puzzle's win box, by language
        self.teaser = ""         # the teaser screen's layout file, shown once before play
        self.stories = {}        # a quest's opening line, by language
        self.endings = {}        # a quest's closing line, by language
        self.reactions = []

    def element_ids(self):
        """Every element the episode uses: its start set and every side of
        every reaction."""
        ids = set(name for name, _ in self.start)
        for reaction in self.reactions:
            ids.update(reaction.sources)
            ids.update(reaction.results)
        return ids


class Quote:
    def __init__(self, key, texts, authors):
        self.key = key         # (a, b) for a reaction's pair, (element,) for one element
        self.texts = texts     # language -> text
        self.authors = authors # language -> author


class World:
    def __init__(self):
        self.groups = {}       # id -> Group, in file order
        self.elements = {}     # id -> Element, in file order
        self.episodes = []     # Episode, in games-list order
        self.quotes = []       # Quote, in file order

    def episode(self, name):
        for episode in self.episodes:
            if episode.name == name:
                return episode
        return None


def _lines(path):
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, 1):
            text = line.strip()
            if text and not text.startswith("#"):
                yield number, text


def _fields(path, number, text, count):
    fields = [field.strip() for field in text.split("|")]
    if len(fields) != count:
        raise SourceError(f"{path}:{number}: expected {count} fields separated by '|', found {len(fields)}")
    for index, field in enumerate(fields):
        if not field and index != 2:
            raise SourceError(f"{path}:{number}: field {index + 1} is empty")
    return fields


def _read_groups(path, world):
    for number, text in _lines(path):
        gid, colour, emoji, en, ru, en_desc, ru_desc = _fields(path, number, text, 7)
        if not GROUP_ID.match(gid):
            raise SourceError(f"{path}:{number}: group id '{gid}' must be a capitalised word")
        if gid in world.groups:
            raise SourceError(f"{path}:{number}: group '{gid}' is defined twice")
        if not COLOUR.match(colour):
            raise SourceError(f"{path}:{number}: colour '{colour}' is not #rrggbb in lower case")
        world.groups[gid] = Group(gid, colour, emoji, {"EN": en, "RU": ru}, {"EN": en_desc, "RU": ru_desc})


def _read_elements(path, world):
    for number, text in _lines(path):
        eid, group, adult, en, ru, en_desc, ru_desc = _fields(path, number, text, 7)
        if not ELEMENT_ID.match(eid):
            raise SourceError(f"{path}:{number}: element id '{eid}' must be lower case and must not end in a digit")
        if eid in world.elements:
            raise SourceError(f"{path}:{number}: element '{eid}' is defined twice")
        if group not in world.groups:
            raise SourceError(f"{path}:{number}: element '{eid}' names the unknown group '{group}'")
        if adult not in ("", "adult"):
            raise SourceError(f"{path}:{number}: the third field is 'adult' or empty, not '{adult}'")
        world.elements[eid] = Element(eid, group, adult == "adult", {"EN": en, "RU": ru}, {"EN": en_desc, "RU": ru_desc})


def _split_names(text):
    return [name.strip() for name in text.split(",") if name.strip()]


def _known(world, path, number, eid):
    if eid not in world.elements:
        raise SourceError(f"{path}:{number}: unknown element '{eid}'")
    return eid


def _read_episode(path, world):
    episode = None
    in_reactions = False
    seen = {}
    for number, text in _lines(path):
        if in_reactions:
            match = re.match(r"^(\S+)\s*\+\s*(\S+)\s*=\s*(.+)$", text)
            if not match:
                raise SourceError(f"{path}:{number}: a reaction reads 'a + b = c' or 'a + b = c, d'")
            sources = [_known(world, path, number, match.group(1)), _known(world, path, number, match.group(2))]
            results = [_known(world, path, number, name) for name in _split_names(match.group(3))]
            reaction = Reaction(sources, results, f"{path}:{number}")
            if reaction.sources in seen:
                raise SourceError(f"{path}:{number}: the pair {' + '.join(reaction.sources)} already reacts at line {seen[reaction.sources]}")
            seen[reaction.sources] = number
            episode.reactions.append(reaction)
            continue
        if text == "reactions:":
            in_reactions = True
            continue
        key, _, value = text.partition(":")
        key = key.strip()
        value = value.strip()
        if key == "name":
            if not PACKAGE.match(value):
                raise SourceError(f"{path}:{number}: package name '{value}' must be lower case")
            episode = Episode(value, path)
            continue
        if episode is None:
            raise SourceError(f"{path}:{number}: the file must start with 'name:'")
        if key == "type":
            if value not in GAME_TYPES:
                raise SourceError(f"{path}:{number}: type is one of {', '.join(GAME_TYPES)}")
            episode.type = value
        elif key == "title":
            parts = [part.strip() for part in value.split("|")]
            if len(parts) != len(LANGUAGES) or not all(parts):
                raise SourceError(f"{path}:{number}: title reads 'English | Russian'")
            episode.titles = dict(zip(LANGUAGES, parts))
        elif key == "start":
            for item in _split_names(value):
                name, _, count = item.partition("*")
                name = _known(world, path, number, name.strip())
                episode.start.append((name, int(count) if count else 1))
        elif key in ("win", "story", "ending"):
            parts = [part.strip() for part in value.split("|")]
            if len(parts) != len(LANGUAGES) or not all(parts):
                raise SourceError(f"{path}:{number}: {key} reads 'English | Russian'")
            texts = dict(zip(LANGUAGES, parts))
            if key == "win":
                episode.win_texts = texts
            elif key == "story":
                episode.stories = texts
            else:
                episode.endings = texts
        elif key == "next":
            episode.next = value
        elif key == "unlock":
            package, _, count = value.partition("@")
            episode.unlocks.append((package.strip(), int(count)))
        elif key == "quest":
            episode.quest = [_known(world, path, number, name) for name in _split_names(value)]
        elif key == "consumable":
            episode.consumable = [_known(world, path, number, name) for name in _split_names(value)]
        elif key == "goal":
            episode.goal = _known(world, path, number, value)
        elif key == "teaser":
            if not re.match(r"^[a-z0-9_]+(/[a-z0-9_]+)*\.xml$", value):
                raise SourceError(f"{path}:{number}: teaser names a layout file such as 'teaser/quest_1_teaser.xml'")
            episode.teaser = value
        else:
            raise SourceError(f"{path}:{number}: unknown key '{key}'")
    if episode is None or not episode.type or not episode.titles or not episode.start:
        raise SourceError(f"{path}: an episode needs name, type, title and start")
    if episode.type == "puzzle" and (not episode.goal or not episode.win_texts):
        raise SourceError(f"{path}: a puzzle needs a goal and a win text")
    if episode.type == "quest" and (not episode.quest or not episode.stories or not episode.endings):
        raise SourceError(f"{path}: a quest needs its quest elements, a story and an ending")
    # Its goal line names every quest element, in kids-safe mode too, where
    # an adult one would be hidden (and not asked for).
    adult = [eid for eid in episode.quest if world.elements[eid].adult]
    if episode.type == "quest" and adult:
        raise SourceError(f"{path}: quest elements are named by the quest's goal, so none is adult: {', '.join(adult)}")
    return episode


def _read_quotes(path, world):
    """A pair must be the sources of a reaction of some episode; a single
    key must be an element some episode uses."""
    pairs = set()
    used = set()
    for episode in world.episodes:
        used.update(episode.element_ids())
        pairs.update(reaction.sources for reaction in episode.reactions if len(reaction.sources) == 2)
    for number, text in _lines(path):
        key, en, ru, en_author, ru_author = _fields(path, number, text, 5)
        names = tuple(name.strip() for name in key.split("+"))
        if len(names) == 2:
            if tuple(sorted(names)) not in pairs:
                raise SourceError(f"{path}:{number}: '{key}' is no reaction of any episode")
        elif len(names) != 1 or names[0] not in used:
            raise SourceError(f"{path}:{number}: '{key}' is neither a reaction's pair nor a used element")
        for cell in (en, ru, en_author, ru_author):
            if "\n" in cell or "\\" in cell:
                raise SourceError(f"{path}:{number}: a text holds a line break or a back slash")
        world.quotes.append(Quote(names, dict(zip(LANGUAGES, (en, ru))), dict(zip(LANGUAGES, (en_author, ru_author)))))


def load(folder=HERE):
    world = World()
    _read_groups(os.path.join(folder, "groups.txt"), world)
    _read_elements(os.path.join(folder, "elements.txt"), world)
    games_path = os.path.join(folder, "games.txt")
    for number, name in _lines(games_path):
        path = os.path.join(folder, "episodes", name + ".txt")
        if not os.path.exists(path):
            raise SourceError(f"{games_path}:{number}: no episode file {path}")
        episode = _read_episode(path, world)
        if episode.name != name:
            raise SourceError(f"{path}: the file names the package '{episode.name}', the games list '{name}'")
        if world.episode(name):
            raise SourceError(f"{games_path}:{number}: '{name}' is listed twice")
        world.episodes.append(episode)
    quotes_path = os.path.join(folder, "quotes.txt")
    if os.path.exists(quotes_path):
        _read_quotes(quotes_path, world)
    return world


# --- Puzzles ----------------------------------------------------------------

PUZZLE_GROUP_LIMIT = 10
PUZZLE_STATE_LIMIT = 500000


def solve_puzzle(reactions, start, group_of, goal):
    """The shortest way to the goal under the puzzle's rules, as the game
    plays it: every reaction uses up one copy of each source and adds one of
    each result, and no group may hold more than ten copies afterwards (the
    copies leaving a group as sources are credited). reactions maps sorted
    source pairs to results, start maps element names to counts, group_of
    maps names to groups. Breadth first over held counts, pairs in sorted
    order, so the way is the same on every run. Returns the list of source
    pairs, or None when the goal cannot be made."""
    from collections import Counter, deque

    def free_slot(held, sources, results):
        tally = {}
        for name in results:
            if name in group_of:
                tally[group_of[name]] = tally.get(group_of[name], 0) + 1
        for name in sources:
            group = group_of.get(name)
            if group in tally:
                tally[group] -= 1
        for group, change in tally.items():
            in_group = sum(n for e, n in held.items() if group_of.get(e) == group)
            if in_group + change > PUZZLE_GROUP_LIMIT:
                return False
        return True

    first = frozenset((n, k) for n, k in start.items() if k > 0)
    seen = {first: None}
    queue = deque([first])
    pairs = sorted(reactions)
    while queue:
        state = queue.popleft()
        held = dict(state)
        if held.get(goal, 0) > 0:
            way = []
            while seen[state] is not None:
                state, sources = seen[state]
                way.append(sources)
            return list(reversed(way))
        for sources in pairs:
            results = reactions[sources]
            needed = Counter(sources)
            if any(held.get(n, 0) < k for n, k in needed.items()):
                continue
            if not free_slot(held, sources, results):
                continue
            after = dict(held)
            for name in results:
                after[name] = after.get(name, 0) + 1
            for name, k in needed.items():
                after[name] -= k
                if after[name] <= 0:
                    del after[name]
            key = frozenset(after.items())
            if key not in seen:
                if len(seen) > PUZZLE_STATE_LIMIT:
                    return None
                seen[key] = (state, sources)
                queue.append(key)
    return None
