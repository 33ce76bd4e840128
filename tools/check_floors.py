#!/usr/bin/env python3
"""Checks every #include "..." under src/ and tests/ against src/FLOORS.md.

Each source file belongs to the library whose folder is the longest prefix of
its path (a test under tests/<folder>/ to the library of src/<folder>/). An
include that names a file of another library is allowed only where the floors
table lets the including library use that one. Every reach upward is printed
as "<file>:<line>: <include> -- <rule>" and the check exits with status 1.

Usage: check_floors.py [REPOSITORY]   (default: the repository of this script)
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c')


class FloorsError(Exception):
    pass


class Floors:
    """The table: library -> floor, folders, what it may use, what it is tied with."""

    def __init__(self, rows):
        self.rows = rows  # name -> dict(floor, folders, uses, tied)
        self.folder_of = {}
        for name, row in rows.items():
            for folder in row['folders']:
                if folder in self.folder_of:
                    raise FloorsError('folder %s is in two rows: %s and %s' % (folder, self.folder_of[folder], name))
                self.folder_of[folder] = name
        for name, row in rows.items():
            for other in row['uses'] + row['tied']:
                if other not in rows:
                    raise FloorsError('%s names %s, which has no row' % (name, other))
                if rows[other]['floor'] > row['floor']:
                    raise FloorsError('%s (floor %d) may not use %s, which stands higher (floor %d)'
                                      % (name, row['floor'], other, rows[other]['floor']))
            for other in row['tied']:
                if rows[other]['floor'] != row['floor']:
                    raise FloorsError('%s is tied with %s on another floor; only a pair on one floor can be tied'
                                      % (name, other))
        self.reach = {name: self._closure(name) for name in rows}

    def _closure(self, name):
        seen, stack, path = set(), [(name, [name])], {}
        while stack:
            current, trail = stack.pop()
            for other in self.rows[current]['uses']:
                if other == name:
                    raise FloorsError('the floors form a circle: %s' % ' -> '.join(trail + [other]))
                if other not in seen:
                    seen.add(other)
                    stack.append((other, trail + [other]))
        return seen

    def library_of(self, relative):
        """The library of a path relative to src/ (None when no row holds it)."""
        folder = os.path.dirname(relative)
        while True:
            if (folder or '.') in self.folder_of:
                return self.folder_of[folder or '.']
            if not folder:
                return None
            folder = os.path.dirname(folder)

    def allows(self, user, used):
        if user == used or used in self.reach[user]:
            return True
        return used in self.rows[user]['tied'] or user in self.rows[used]['tied']

    def rule(self, user, used):
        allowed = sorted(self.reach[user] | set(self.rows[user]['tied']) |
                         {n for n, r in self.rows.items() if user in r['tied']})
        return '%s (floor %d) may not use %s (floor %d); it may use: %s' % (
            user, self.rows[user]['floor'], used, self.rows[used]['floor'], ', '.join(allowed) or 'nothing')


def read_floors(path):
    rows = {}
    with open(path, encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            cells = [cell.strip() for cell in line.strip().strip('|').split('|')]
            if not line.lstrip().startswith('|') or len(cells) != 5:
                continue
            name, floor = cells[0], cells[1]
            if not floor.isdigit():
                continue  # the heading and its rule
            if name in rows:
                raise FloorsError('%s:%d: %s has two rows' % (path, number, name))
            rows[name] = {
                'floor': int(floor),
                'folders': cells[2].split(),
                'uses': cells[3].split(),
                'tied': cells[4].split(),
            }
    if not rows:
        raise FloorsError('%s holds no table of floors' % path)
    return Floors(rows)


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def resolve(include, including_file, src, tests):
    """The tree ('src' or 'tests') and the path within it of an included project file; None for others."""
    candidates = [os.path.join(src, include), os.path.join(tests, include),
                  os.path.join(os.path.dirname(including_file), include)]
    for candidate in candidates:
        if not os.path.isfile(candidate):
            continue
        absolute = os.path.abspath(candidate)
        for tree, root in (('src', src), ('tests', tests)):
            relative = os.path.relpath(absolute, os.path.abspath(root))
            if not relative.startswith('..'):
                return tree, relative
        return None
    return None


def check(repository):
    src = os.path.join(repository, 'src')
    tests = os.path.join(repository, 'tests')
    floors = read_floors(os.path.join(src, 'FLOORS.md'))
    problems = []
    for tree, root in (('src', src), ('tests', tests)):
        if not os.path.isdir(root):
            continue
        for path in source_files(root):
            relative = os.path.relpath(path, root)
            user = floors.library_of(relative)
            if user is None:
                if tree == 'src':
                    problems.append('%s: no row of src/FLOORS.md holds its folder' % os.path.relpath(path, repository))
                continue  # test folders of their own (tools) stand on no floor
            with open(path, encoding='utf-8', errors='replace') as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = resolve(match.group(1), path, src, tests)
                    if target is None:
                        continue
                    used = floors.library_of(target[1])
                    if used is None or floors.allows(user, used):
                        continue
                    problems.append('%s:%d: #include "%s" -- %s' % (
                        os.path.relpath(path, repository), number, match.group(1), floors.rule(user, used)))
    return problems


def main(argv):
    repository = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    try:
        problems = check(repository)
    except FloorsError as error:
        print('check_floors: %s' % error)
        return 2
    for problem in problems:
        print(problem)
    if problems:
        print('check_floors: %d include(s) reach above their floor (see src/FLOORS.md)' % len(problems))
        return 1
    print('check_floors: every include stands on its floor')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
