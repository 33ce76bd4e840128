#!/usr/bin/env python3
"""Checks a player's folder as the game left it (after a kill, say) with
readers that are not the game's own, under the game's rules for each file:
a file is sound when the game would read it and keep it, and malformed when
the game would refuse it, set it aside as damaged or could not read it at
all. Then the counts that follow the elements: every element the main
episodes' saves hold as found (discovered, not initial) is in the registry
of opened elements, and "reactions_count" (raised once per reaction that
finds something) is not below the elements the player found by reactions
(the reactions of the first episode, which the harness plays, each have one
result, so the two move together).

What is read: every "*.xml" and "*.json" file and "config.txt", and their
last good copies ("<name>.last"), as the game reads them: Base64 on disk for
the names the desktop store's device keeps so; an empty file where the game
takes that for its default (the banner cache, the promotion cache and
playlist, the statistics queue); nested, larger, with more attributes to
an element or more nodes, or shaped past what the game's reader of the file
takes. XML is read by Python's expat, JSON by a
scanner that keeps its own stack, so that no depth reaches Python's
recursion. Where the game's readers are laxer than the standards (TinyXML
takes a few forms that are not XML, the JSON reader a few that are not
JSON), the checker holds the file to the standard: the game writes neither.
Links are followed, as the game follows them; anything else that is no
regular file, or that cannot be read, is malformed, and nothing waits on a
FIFO or a device.

The registry is handed to the writer after the episode's save and is
rebuilt from the saves at every start, so a kill between the two leaves it
behind until the next start: right after a kill its lag is reported but
fails nothing. With --settled (the folder as a game that started and ended
normally left it) the registry must hold every element as well.

Prints one JSON object: the files read, the malformed ones with the reason,
the files the game set aside as damaged ("*.broken"), and how far each count
lags its elements (0 when it does not). Exit status 0 when nothing is
malformed and no count that must keep up lags, 1 otherwise, 2 on a usage
error.

    check_player_folder.py [--settled] <the player's data folder>
"""

import base64
import json
import os
import re
import stat
import sys
import xml.parsers.expat

# The game's limits and lists, as the game sets them.
# kXmlMaxDepth, kXmlMaxAttributes, kXmlMaxNodes and kXmlMaxTextBytes,
# src/utils/XmlHelpers.h: every XML text.
XML_MAX_DEPTH = 256
XML_MAX_ATTRIBUTES = 256
XML_MAX_NODES = 1 << 20
XML_MAX_TEXT_BYTES = 32 << 20
# Game::kMaxSaveBytes, src/game/Game.h: an episode's save.
EPISODE_SAVE_MAX_BYTES = 4 << 20
# PromoManager::kMaxAnswerBytes, src/promo/PromoManager.h: the promotion cache.
PROMO_ANSWER_MAX_BYTES = 1 << 20
# Config::kMaxSettingLineBytes and Config::kMaxSettingsBytes, src/core/Config.h.
SETTING_LINE_MAX_BYTES = 256 << 10
SETTINGS_MAX_BYTES = 8 << 20
# encodedSaves() in src/platform/win/SteamDevice.cpp: the names kept in Base64.
ENCODED_NAMES = frozenset((
    "achievements_save.xml", "daily_bonus_plan.xml", "episode4_save.xml", "mission_save.xml",
    "planet_save.xml", "puzzle_locomotive_save.xml", "puzzle_skyscraper_save.xml", "quest_20th_save.xml",
    "quest_opened_elements_save.xml", "statistics.xml", "auto_action.xml", "episode1_save.xml",
    "no_quotes.txt", "puzzle_firecracker_save.xml", "puzzle_lovebow_save.xml", "puzzle_snow_save.xml",
    "quest_castr_save.xml", "quest_princess_save.xml", "tutorials_save.xml", "zevudura_save.xml",
    "episode2_save.xml", "notifications_save.xml", "puzzle_flower_save.xml", "puzzle_rabbit_save.xml",
    "puzzle_tavern_save.xml", "quest_egypt_save.xml", "quest_qad_save.xml", "config.txt",
    "episode3_save.xml", "dizirorev_save.xml", "opened_elements_save.xml", "puzzle_ice_cream_save.xml",
    "puzzle_sheep_save.xml", "puzzle_xmastree_save.xml", "quest_lost_save.xml", "quest_santa_save.xml",
    "main_save.xml", "quest_dragons_save.xml", "quest_prince_save.xml", "quest_warlock_save.xml",
    "rpg_save.xml"))
# The game has no limit on a JSON file it only packs into the cloud copy;
# the checker reads no more of one than of an XML text.
OTHER_JSON_MAX_BYTES = XML_MAX_TEXT_BYTES

# How each file is read, by its name (a last good copy as its file).
REGISTRY = "opened_elements_save.xml"
# Files whose reader wants a root element and takes an empty file for damaged.
DOCUMENTS = frozenset((
    REGISTRY, "quest_opened_elements_save.xml", "achievements_save.xml", "notifications_save.xml",
    "tutorials_save.xml", "planet_save.xml", "mission_save.xml", "purchases.xml", "auto_action.xml",
    "auto_offers.xml"))
STATISTICS = "statistics.xml"
BANNERS = "feature.xml"
PLAYLIST = "fullscreen_promo_playlist.xml"
PROMO_CACHE = "promo_manager_settings.json"
SETTINGS = "config.txt"
LAST = ".last"

WHITE_SPACE = b" \t\n\v\f\r"  # the settings reader's, as isspace has it
WHITE_SPACE_RUN = re.compile(rb"[ \t\n\v\f\r]+")
BASE64_ALPHABET = re.compile(rb"[A-Za-z0-9+/]*")


class Refused(Exception):
    """A text the game's reader of the file refuses, with why."""


def is_episode_save(name):
    """Every "*_save.xml" that no other owner keeps is an episode's save."""
    return name.endswith("_save.xml") and name not in DOCUMENTS


def byte_limit(name):
    if is_episode_save(name):
        return EPISODE_SAVE_MAX_BYTES
    if name == PROMO_CACHE:
        return PROMO_ANSWER_MAX_BYTES
    if name == SETTINGS:
        # Past this, the settings reader leaves lines out, whatever they hold.
        return SETTINGS_MAX_BYTES
    if name.endswith(".json"):
        return OTHER_JSON_MAX_BYTES
    return XML_MAX_TEXT_BYTES


# --- Reading a file ---

def read_up_to(fd, limit):
    chunks = []
    total = 0
    while total < limit:
        chunk = os.read(fd, min(1 << 20, limit - total))
        if not chunk:
            break
        chunks.append(chunk)
        total += len(chunk)
    return b"".join(chunks)


def base64_prefix_decoded(raw):
    """The bytes of a Base64 text up to its first "=" or foreign character, as
    the device decodes them (a last lone character carries no whole byte)."""
    length = BASE64_ALPHABET.match(raw).end()
    whole = length - length % 4
    tail = raw[whole:length]
    if len(tail) == 1:
        tail = b""
    elif tail:
        tail += b"=" * (4 - len(tail))
    return base64.b64decode(raw[:whole] + tail)


def file_kind(mode):
    if stat.S_ISDIR(mode):
        return "a folder"
    if stat.S_ISFIFO(mode):
        return "a FIFO"
    if stat.S_ISSOCK(mode):
        return "a socket"
    if stat.S_ISCHR(mode) or stat.S_ISBLK(mode):
        return "a device"
    return "no regular file"


def read_text(path, name, limit):
    """The file's text as the game reads it, at most limit bytes of it.
    Raises Refused when it is no regular file, cannot be read or is larger."""
    try:
        # Links are followed; the type is looked at before opening, so that a
        # FIFO or a device is never opened.
        mode = os.stat(path).st_mode
    except OSError as error:
        raise Refused("cannot be opened (%s)" % (error.strerror or error))
    if not stat.S_ISREG(mode):
        raise Refused("is %s, not a file" % file_kind(mode))
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY | os.O_CLOEXEC)
    except OSError as error:
        raise Refused("cannot be opened (%s)" % (error.strerror or error))
    try:
        mode = os.fstat(fd).st_mode
        if not stat.S_ISREG(mode):  # replaced after the look
            raise Refused("is %s, not a file" % file_kind(mode))
        if name in ENCODED_NAMES:
            # Enough characters to tell a text longer than the limit.
            raw = read_up_to(fd, (limit + 1) * 4 // 3 + 4)
            text = base64_prefix_decoded(raw)
        else:
            text = read_up_to(fd, limit + 1)
    except OSError as error:
        raise Refused("cannot be read (%s)" % (error.strerror or error))
    finally:
        os.close(fd)
    if len(text) > limit:
        raise Refused("is larger than %d bytes%s" % (limit, " once decoded" if name in ENCODED_NAMES else ""))
    return text


# --- XML ---

XML_DECLARATION = re.compile(rb"(?:\xef\xbb\xbf)?<\?xml[^>]*\?>")


def read_xml(text, on_element=None, fragment=False):
    """Raises Refused unless the text is an XML document the game's reader
    takes: not empty, no element deeper or with more attributes than its
    limits, no more nodes than its limit (counted as the game's reader makes
    them: elements, attributes, texts that are not blank, comments and the
    rest), well-formed (a zero byte never is, so neither is the text past
    which the game's reader would read on after one). A
    fragment (the banner cache) may hold any number of elements side by
    side. on_element(depth, name, attributes) sees each element; it may
    raise Refused, which counts once the whole text has parsed."""
    if not text.strip(b" \t\r\n"):
        raise Refused("is empty" if not text else "holds nothing but white space")
    depth = [0]
    found = []
    parser = xml.parsers.expat.ParserCreate()
    # The nodes so far; whether the text since the last markup holds more
    # than white space; whether a CDATA section is open (its text is one
    # node with it).
    nodes = [0]
    texts = [False]
    in_cdata = [False]

    def made(count=1):
        nodes[0] += count
        if nodes[0] > XML_MAX_NODES:
            raise Refused("makes more than %d nodes" % XML_MAX_NODES)

    def markup():
        if texts[0]:
            texts[0] = False
            made()

    def start(name, attributes):
        markup()
        depth[0] += 1
        level = depth[0] - fragment
        if level > XML_MAX_DEPTH:
            raise Refused("is nested deeper than %d elements" % XML_MAX_DEPTH)
        if len(attributes) > XML_MAX_ATTRIBUTES:
            raise Refused("gives an element more than %d attributes" % XML_MAX_ATTRIBUTES)
        if level > 0:
            made(1 + len(attributes))
        if on_element and not found:
            try:
                on_element(level, name, attributes)
            except Refused as problem:
                found.append(problem)

    def end(name):
        markup()
        depth[0] -= 1

    def characters(data):
        if fragment and depth[0] == 1 and data.strip(" \t\r\n"):
            raise Refused("holds text outside any element")
        if not in_cdata[0] and data.strip(" \t\n\v\f\r"):
            texts[0] = True

    def leaf(*ignored):
        markup()
        made()

    def cdata_starts():
        leaf()
        in_cdata[0] = True

    def cdata_ends():
        in_cdata[0] = False

    def entities(*declaration):
        raise Refused("declares entities, which the game's reader does not know")

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = characters
    parser.EntityDeclHandler = entities
    parser.CommentHandler = leaf
    parser.ProcessingInstructionHandler = leaf
    parser.XmlDeclHandler = leaf
    parser.StartDoctypeDeclHandler = leaf
    parser.StartCdataSectionHandler = cdata_starts
    parser.EndCdataSectionHandler = cdata_ends
    try:
        if fragment:
            head = XML_DECLARATION.match(text)
            head = head.end() if head else 0
            parser.Parse(text[:head], False)
            parser.Parse(b"<fragment>", False)
            parser.Parse(text[head:], False)
            parser.Parse(b"</fragment>", True)
        else:
            parser.Parse(text, True)
    except xml.parsers.expat.ExpatError as error:
        raise Refused("does not parse as XML (%s)" % error)
    if found:
        raise found[0]


class EpisodeSave:
    """The game's save reader's rules: a "Save" root, and "discovered" 0 or 1
    on every element of its lists. Keeps the elements found by reactions."""

    def __init__(self):
        self.found = []
        self.path = []

    def __call__(self, depth, name, attributes):
        del self.path[depth - 1:]
        self.path.append(name)
        if depth == 1 and name != "Save":
            raise Refused("has no \"Save\" root")
        if depth == 3 and self.path[1] == "ElementList" and name == "Element":
            discovered = attributes.get("discovered")
            if discovered not in (None, "0", "1"):
                raise Refused("holds an element whose \"discovered\" is neither 0 nor 1")
            # Initial elements of episodes not yet played stay out of the
            # registry until their episode starts.
            if discovered == "1" and attributes.get("initial") != "1":
                self.found.append(attributes.get("name"))


class RootNamed:
    def __init__(self, wanted):
        self.wanted = wanted

    def __call__(self, depth, name, attributes):
        if depth == 1 and name != self.wanted:
            raise Refused("has no \"%s\" root" % self.wanted)


class ElementNames:
    def __init__(self):
        self.names = set()

    def __call__(self, depth, name, attributes):
        if name == "Element":
            self.names.add(attributes.get("name"))


# --- JSON ---

JSON_WS = rb"[ \t\n\r]*"
JSON_PLAIN = rb'[^"\\\x00-\x1f]*'
JSON_ESCAPE = rb'\\(?:["\\/bfnrt]|u[0-9a-fA-F]{4})'
JSON_SCALAR = rb"-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?|true|false|null"
# Python's regular expressions keep a note per repetition of a group until
# the match ends, so every repeated group below has a bound: a string with
# more escapes, or a longer run, is taken in several steps.
JSON_STRING = b'"' + JSON_PLAIN + b"(?:" + JSON_ESCAPE + JSON_PLAIN + b'){0,64}"'
JSON_STRING_PIECE = re.compile(JSON_PLAIN + b"(?:" + JSON_ESCAPE + JSON_PLAIN + b"){0,4096}")
# An object or an array of a few scalars at most, which cannot go wrong once
# it matched either.
JSON_FLAT = rb"""(?:
      \{ WS (?: STRING WS : WS (?:STRING|SCALAR) WS (?: , WS STRING WS : WS (?:STRING|SCALAR) WS){0,64})? \}
    | \[ WS (?: (?:STRING|SCALAR) WS (?: , WS (?:STRING|SCALAR) WS){0,64})? \]
    )"""
JSON_ITEM = b"(?:STRING|SCALAR|FLAT)"


def json_pattern(pattern):
    for name, part in ((b"ITEM", JSON_ITEM), (b"FLAT", JSON_FLAT), (b"WS", JSON_WS), (b"STRING", JSON_STRING),
                       (b"SCALAR", JSON_SCALAR)):
        pattern = pattern.replace(name, part)
    return re.compile(pattern, re.X)


# One token, or a run of tokens that cannot go wrong once it matched, so that
# long lists and deep nests take few steps: "values" and "members" are runs
# of values (scalars, or objects and arrays of a few scalars) and of named
# values, each followed by ","; "flat" is one such object or array; "opens"
# is a run of "[" and of "{" with a member's name, each the first value of
# the one before; "closes" is a run of "]" and "}". A "quote" starts a
# string too long for a run.
JSON_TOKEN = json_pattern(rb"""WS (?:
      (?P<values>(?: ITEM WS , WS){1,4096})
    | (?P<members>(?: STRING WS : WS ITEM WS , WS){1,4096})
    | (?P<flat>FLAT)
    | (?P<opens>(?: \[ WS | \{ WS STRING WS : WS){1,4096})
    | (?P<closes>[\]}](?: WS [\]}]){0,4095})
    | (?P<open>\{)
    | (?P<comma>,)
    | (?P<colon>:)
    | (?P<quote>")
    | (?P<scalar>SCALAR)
    )""")
JSON_SPACE = re.compile(JSON_WS)
JSON_ONE_VALUE = json_pattern(rb"ITEM WS , WS")
JSON_MEMBER = json_pattern(rb"WS (STRING) WS : WS (ITEM) WS , WS")
JSON_STRINGS = re.compile(JSON_STRING)
NOT_OPENERS = bytes(c for c in range(256) if c not in b"[{")
NOT_CLOSERS = bytes(c for c in range(256) if c not in b"]}")
CLOSERS = bytes.maketrans(b"[{", b"]}")
OPEN_ARRAY, OPEN_OBJECT = ord("["), ord("{")

# What the scanner expects next.
VALUE, FIRST_VALUE, FIRST_KEY, KEY, COLON, AFTER_VALUE = range(6)


def json_string_end(text, position):
    """Where the string whose text starts at position ends, past its quote."""
    while True:
        position = JSON_STRING_PIECE.match(text, position).end()
        next_byte = text[position:position + 1]
        if next_byte == b'"':
            return position + 1
        if next_byte != b"\\" or not re.match(JSON_ESCAPE, text[position:position + 6]):
            raise Refused("does not parse as JSON (a string that breaks off at %d)" % position)


def json_kind(value):
    return chr(value[0]) if value[:1] in (b"[", b"{") else "scalar"


def json_name(token):
    name = token[1:-1]
    return json.loads(token).encode("utf-8", "surrogatepass") if b"\\" in name else name


def read_json(text):
    """Raises Refused unless the text is JSON (RFC 8259, in UTF-8) whose root
    is an object or an array at its first byte, as the game's reader wants.
    Answers the root's kind ("{" or "[") and the kind of the value of its
    first "promo" member ("[", "{", "scalar" or None). The containers open
    are kept on a list, so any depth reads."""
    if not text:
        return "{", None  # the game reads an empty text as "{}"
    try:
        text.decode("utf-8")
    except UnicodeDecodeError as error:
        raise Refused("is not UTF-8 (byte %d)" % error.start)
    if text[:1] not in (b"{", b"["):
        raise Refused("does not start with an object or an array")
    # The root is opened here, so that no run below starts at it: only the
    # names of its own members are looked at.
    open_kinds = bytearray(text[:1])
    expect = FIRST_KEY if text[0] == OPEN_OBJECT else FIRST_VALUE
    in_root_object = text[0] == OPEN_OBJECT
    key = None
    promo = None
    position = 1
    end = len(text)
    match = JSON_TOKEN.match
    while True:
        token = match(text, position)
        if token is None:
            position = JSON_SPACE.match(text, position).end()
            if position == end and expect == AFTER_VALUE and not open_kinds:
                return chr(text[0]), promo
            if position == end:
                raise Refused("does not parse as JSON (it ends before every object and array is closed)")
            raise Refused("does not parse as JSON (unexpected byte at %d)" % position)
        kind = token.lastgroup
        at = token.start(kind)
        position = token.end()
        if kind == "quote":
            kind = "string"
            position = json_string_end(text, position)
        run = text[at:position]
        depth = len(open_kinds)
        in_array = depth > 0 and open_kinds[-1] == OPEN_ARRAY
        if kind in ("values", "flat", "opens", "open", "string", "scalar") and expect in (VALUE, FIRST_VALUE):
            if kind == "values" and not in_array and not JSON_ONE_VALUE.fullmatch(run):
                # A member's value and the "," after it; the next is a name.
                raise Refused("does not parse as JSON (a value where a name belongs near %d)" % at)
            if depth == 1 and in_root_object and key == b"promo" and promo is None:
                promo = json_kind(run)
            if kind in ("opens", "open"):
                openers = JSON_STRINGS.sub(b"", run).translate(None, NOT_OPENERS)
                open_kinds += openers
                # A run ends on "[" or on a member's name; "{" alone opens an object.
                expect = FIRST_VALUE if openers[-1] == OPEN_ARRAY else (VALUE if kind == "opens" else FIRST_KEY)
            elif kind == "values":
                expect = VALUE if in_array else KEY
            else:
                expect = AFTER_VALUE
        elif kind == "members" and depth > 0 and not in_array and expect in (FIRST_KEY, KEY):
            # A name that may read "promo" holds it, or an escape.
            if depth == 1 and in_root_object and promo is None and (b"promo" in run or b"\\" in run):
                for member in JSON_MEMBER.finditer(run):
                    if promo is None and json_name(member.group(1)) == b"promo":
                        promo = json_kind(member.group(2))
            expect = KEY
        elif kind == "string" and expect in (FIRST_KEY, KEY):
            if depth == 1:
                key = json_name(run)
            expect = COLON
        elif kind == "colon" and expect == COLON:
            expect = VALUE
        elif kind == "comma" and expect == AFTER_VALUE and open_kinds:
            expect = VALUE if in_array else KEY
        elif kind == "closes":
            closers = run.translate(None, NOT_CLOSERS)
            first_allowed = expect == AFTER_VALUE or expect == (FIRST_KEY if closers[0] == ord("}") else FIRST_VALUE)
            if (not first_allowed or len(closers) > depth
                    or bytes(open_kinds[depth - len(closers):][::-1]).translate(CLOSERS) != closers):
                raise Refused("does not parse as JSON (a close that ends no open object or array near %d)" % at)
            del open_kinds[depth - len(closers):]
            expect = AFTER_VALUE
        else:
            raise Refused("does not parse as JSON (unexpected %s at %d)" % (kind, at))


def check_promo_cache(text):
    """The promotion manager takes a JSON object whose "promo" is an array."""
    root, promo = read_json(text)
    if text and (root != "{" or promo != "["):
        raise Refused("holds no promotion list")


# --- Settings ---

def is_count_setting(key):
    return key == b"session_num" or (len(key) > len(b"_count") and key.endswith(b"_count"))


def is_count_text(value):
    return 0 < len(value) <= 10 and value.isdigit() and int(value) <= 0xFFFFFFFF


def read_settings(text, is_copy, copy=None):
    """Raises Refused where the settings reader refuses the text or one of
    its lines; answers the values it takes. A last good copy is taken only
    whole; the file itself counts as cut when it is empty and its copy is
    whole."""
    if text and not text.endswith(b"\n"):
        raise Refused("does not end with a whole line")
    if not text and not is_copy and copy and copy.endswith(b"\n"):
        raise Refused("is empty, and its last good copy is not")
    values = {}
    for line in text.split(b"\n"):
        if len(line) > SETTING_LINE_MAX_BYTES:
            raise Refused("holds a line of %d bytes, more than %d" % (len(line), SETTING_LINE_MAX_BYTES))
        words = line.replace(b"\r", b"").strip(WHITE_SPACE)
        space = WHITE_SPACE_RUN.search(words)
        if not space:
            continue  # empty, or a word without a value
        key, value = words[:space.start()], words[space.end():]
        if is_count_setting(key) and not is_count_text(value):
            raise Refused("holds a \"%s\" that is no whole number from 0 to 4294967295"
                          % key.decode("utf-8", "replace"))
        values[key] = value
    return values


# --- The folder ---

class Folder:
    def __init__(self, path):
        self.path = path
        self.report = {"files": 0, "malformed": {}, "set_aside": [], "opened_registry_behind": 0,
                       "reactions_count_behind": 0}
        self.found = set()
        self.found_by_reaction = 0
        self.registered = None
        self.settings = None

    def check(self, name):
        """Reads one file by its kind; raises Refused with why it is not sound."""
        base = name[:-len(LAST)] if name.endswith(LAST) else name
        path = os.path.join(self.path, name)
        text = read_text(path, base, byte_limit(base))
        if base == SETTINGS:
            copy = None
            if name == SETTINGS and not text:
                try:
                    copy = read_text(path + LAST, base, byte_limit(base))
                except Refused:
                    pass
            values = read_settings(text, name != SETTINGS, copy)
            if name == SETTINGS:
                self.settings = values
        elif base == PROMO_CACHE:
            check_promo_cache(text)
        elif base.endswith(".json"):
            read_json(text)
        elif is_episode_save(base):
            save = EpisodeSave()
            read_xml(text, save)
            if name.startswith("main_game_") and name.endswith("_save.xml"):
                self.found.update(save.found)
                self.found_by_reaction += len(save.found)
        elif base == REGISTRY:
            registry = ElementNames()
            read_xml(text, registry)
            if name == REGISTRY:
                self.registered = registry.names
        elif base in (BANNERS, STATISTICS, PLAYLIST) and not text:
            pass  # the game's own default: no banners, no queue, no playlist
        elif base == BANNERS:
            read_xml(text, fragment=True)
        elif base == PLAYLIST:
            read_xml(text, RootNamed("FullscreenPromoPlaylist"))
        else:
            read_xml(text)

    def run(self):
        for name in sorted(os.listdir(self.path)):
            if name.endswith(".broken"):
                self.report["set_aside"].append(name)
                continue
            base = name[:-len(LAST)] if name.endswith(LAST) else name
            if not (base.endswith(".xml") or base.endswith(".json") or base == SETTINGS):
                continue
            self.report["files"] += 1
            try:
                self.check(name)
            except Refused as problem:
                self.report["malformed"][name] = str(problem)
            except Exception as error:  # a reader's fault must not hide the rest of the folder
                self.report["malformed"][name] = "could not be checked (%s: %s)" % (type(error).__name__, error)
        if self.registered is not None:
            self.report["opened_registry_behind"] = len(self.found - self.registered)
        if self.settings is not None:
            count = int(self.settings.get(b"reactions_count", b"0"))
            self.report["reactions_count_behind"] = max(0, self.found_by_reaction - count)
        return self.report


def main():
    arguments = sys.argv[1:]
    settled = arguments[:1] == ["--settled"]
    if settled:
        arguments = arguments[1:]
    if len(arguments) != 1 or not os.path.isdir(arguments[0]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        report = Folder(arguments[0]).run()
    except OSError as error:
        print("check_player_folder.py: cannot list %s: %s" % (arguments[0], error.strerror), file=sys.stderr)
        return 2
    print(json.dumps(report, sort_keys=True))
    lagging = report["reactions_count_behind"] or (settled and report["opened_registry_behind"])
    return 1 if report["malformed"] or lagging else 0


if __name__ == "__main__":
    sys.exit(main())
