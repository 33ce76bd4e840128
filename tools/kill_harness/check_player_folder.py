#!/usr/bin/env python3
"""Checks a player's folder as the game left it (after a kill, say) with
readers that are not the game's own: every XML file parses with Python's
parser, every JSON file with Python's, the settings file (and its last good
copy) decodes and ends with a whole line; then the counts that follow the
elements: every element the main episodes' saves hold as found (discovered,
not initial) is in the registry of opened elements, and "reactions_count"
(raised once per reaction that finds something) is not below the elements
the player found by reactions (the reactions of the first episode, which the
harness plays, each have one result, so the two move together).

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
import binascii
import json
import os
import sys
import xml.etree.ElementTree as ET


def decoded(raw):
    """The file as the game reads it: some files are Base64 on disk."""
    text = raw.strip()
    if not text or text.startswith(b"<") or text.startswith(b"{"):
        return raw
    try:
        return base64.b64decode(text, validate=True)
    except (binascii.Error, ValueError):
        return raw


def parse_xml(raw):
    return ET.fromstring(decoded(raw))


def settings_problem(raw):
    text = decoded(raw)
    if not text:
        return "is empty"
    if not text.endswith(b"\n"):
        return "does not end with a whole line"
    try:
        text.decode("utf-8")
    except UnicodeDecodeError:
        return "is not UTF-8"
    return None


def settings_values(raw):
    values = {}
    for line in decoded(raw).decode("utf-8", "replace").splitlines():
        parts = line.split(None, 1)
        if parts:
            values[parts[0]] = parts[1].strip() if len(parts) > 1 else ""
    return values


def main():
    arguments = sys.argv[1:]
    settled = arguments[:1] == ["--settled"]
    if settled:
        arguments = arguments[1:]
    if len(arguments) != 1 or not os.path.isdir(arguments[0]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = arguments[0]
    report = {"files": 0, "malformed": {}, "set_aside": [], "opened_registry_behind": 0,
              "reactions_count_behind": 0}
    parsed = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        if name.endswith(".broken"):
            report["set_aside"].append(name)
            continue
        with open(path, "rb") as f:
            raw = f.read()
        base = name[:-len(".last")] if name.endswith(".last") else name
        problem = None
        if base.endswith(".xml"):
            try:
                parsed[name] = parse_xml(raw)
            except ET.ParseError as error:
                problem = "does not parse as XML (%s)" % error
        elif base.endswith(".json"):
            try:
                json.loads(decoded(raw) or b"{}")
            except ValueError as error:
                problem = "does not parse as JSON (%s)" % error
        elif base == "config.txt":
            problem = settings_problem(raw)
        else:
            continue
        report["files"] += 1
        if problem:
            report["malformed"][name] = problem

    discovered = set()
    found_by_reaction = 0
    for name, root in parsed.items():
        if not (name.startswith("main_game_") and name.endswith("_save.xml")) or root.tag != "Save":
            continue
        for element in root.iter("Element"):
            # Initial elements of episodes not yet played stay out of the
            # registry until their episode starts.
            if element.get("discovered") == "1" and element.get("initial") != "1":
                discovered.add(element.get("name"))
                found_by_reaction += 1
    registry = parsed.get("opened_elements_save.xml")
    if registry is not None:
        registered = {element.get("name") for element in registry.iter("Element")}
        report["opened_registry_behind"] = len(discovered - registered)
    config_path = os.path.join(folder, "config.txt")
    if os.path.isfile(config_path) and "config.txt" not in report["malformed"]:
        with open(config_path, "rb") as f:
            count = settings_values(f.read()).get("reactions_count", "0")
        try:
            report["reactions_count_behind"] = max(0, found_by_reaction - int(count))
        except ValueError:
            report["malformed"]["config.txt"] = "holds a reactions_count that is no number"

    print(json.dumps(report, sort_keys=True))
    lagging = report["reactions_count_behind"] or (settled and report["opened_registry_behind"])
    return 1 if report["malformed"] or lagging else 0


if __name__ == "__main__":
    sys.exit(main())
