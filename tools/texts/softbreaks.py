"""Soft-break marks for the game's texts.

The game's word wrap breaks a line at a blank, at "_", or at a "|" inside a
word (where it shows "-" at the line's end and drops every "|" it did not
use); a word with nothing of the kind that fits its label is cut wherever
it overflows. So the content tools write a "|" at every point where a
hyphenation dictionary allows a long word to break: Debian's
python3-pyphen with the hyphen-en-us and hyphen-ru patterns
(/usr/share/hyphen/). Run with /usr/bin/python3, which has the module.

    mark_breaks("Firefighter", "EN")  ->  "Fire|fight|er"

Only words of MIN_LETTERS letters or more get marks: shorter ones fit any
label that shows text. Markup ("{{color=...}}", "{{img=...}}"), the
placeholders the game fills ("%s", "{1}", "{res}"), addresses and e-mail
addresses are left as they are. Marks already in a text are replaced by the
dictionary's, so marking a text twice changes nothing.
"""

import re

import pyphen

MIN_LETTERS = 7

# Languages of the string tables and the dictionaries that serve them.
DICTIONARIES = {"EN": "en_US", "RU": "ru_RU"}

# What is never touched: markup tags, placeholders, escapes ("\\n" stands
# for a line break in the tables), and whole tokens that hold an address.
_PROTECTED = re.compile(r"\{\{.*?\}\}|\{[A-Za-z0-9_]*\}|%[0-9]*[a-z%]|\\.|\S*(?:://|@|www\.)\S*")
# A word: letters only, so a mark never lands beside a digit, an apostrophe
# or a hyphen.
_WORD = re.compile(r"[^\W\d_]+")

_hyphenators = {}


def _hyphenator(language):
    if language not in _hyphenators:
        _hyphenators[language] = pyphen.Pyphen(lang=DICTIONARIES[language], left=2, right=2)
    return _hyphenators[language]


def _mark_word(word, language):
    if len(word) < MIN_LETTERS:
        return word
    return _hyphenator(language).inserted(word, "|")


def _mark_plain(text, language):
    return _WORD.sub(lambda match: _mark_word(match.group(0), language), text)


def mark_breaks(text, language):
    """The text with "|" at every break point of its long words."""
    if language not in DICTIONARIES or not text:
        return text
    text = strip_breaks(text)
    out = []
    position = 0
    for match in _PROTECTED.finditer(text):
        out.append(_mark_plain(text[position:match.start()], language))
        out.append(match.group(0))
        position = match.end()
    out.append(_mark_plain(text[position:], language))
    return "".join(out)


def strip_breaks(text):
    """The text as the player reads it when no break is made."""
    return text.replace("|", "")
