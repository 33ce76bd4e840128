#!/usr/bin/env python3
"""Fails on any XML parse under src/ that goes past the one checked reader.

TinyXML's own Parse and LoadFile recurse once per nesting level and take any
size, so a deep or huge file in the player's folder would end the program at
every start. Every XML text is read through xmlParseText or xmlLoadFile
(src/utils/XmlHelpers.cpp), which refuse such texts first. This check prints
"<file>:<line>: <code>" for each direct call elsewhere (a document's Parse or
LoadFile, or a stream read into a node) and exits with status 1.

Usage: check_xml_readers.py [REPOSITORY]   (default: this script's repository)
"""

import os
import re
import sys

# The reader itself is the one place allowed to call TinyXML's parser.
CHECKED_READER = os.path.join('src', 'utils', 'XmlHelpers.cpp')
DIRECT_PARSE = re.compile(r'(?:\.|->)\s*(?:Parse|LoadFile)\s*\(|>>\s*\*?\s*\w*(?:[Dd]ocument|[Nn]ode)\b')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c')


def without_comments(line):
    return line.split('//', 1)[0]


def check(repository):
    problems = []
    source = os.path.join(repository, 'src')
    for folder, _, files in os.walk(source):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, repository)
            if relative == CHECKED_READER:
                continue
            with open(path, encoding='utf-8', errors='replace') as text:
                for number, line in enumerate(text, 1):
                    if DIRECT_PARSE.search(without_comments(line)):
                        problems.append('%s:%d: %s' % (relative, number, line.strip()))
    return sorted(problems)


def main(argv):
    repository = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(repository)
    for problem in problems:
        print(problem)
    if problems:
        print('check_xml_readers: %d direct XML parse(s); read through xmlParseText or xmlLoadFile '
              '(src/utils/XmlHelpers.h)' % len(problems))
        return 1
    print('check_xml_readers: every XML text is read through the checked reader')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
