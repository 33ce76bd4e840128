"""Tests of the floors check (tools/check_floors.py).

Run from this folder:
    python3 -m unittest -v test_check_floors

An include planted into a copy of the repository fails with the file, the
line and the rule it breaks (the repository itself is checked by its own
test); a table that contradicts itself is refused before any file is read.
"""

import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(REPO, "tools", "check_floors.py")
sys.path.insert(0, os.path.dirname(TOOL))

import check_floors  # noqa: E402


def run_check(repository):
    result = subprocess.run([sys.executable, TOOL, repository], capture_output=True, text=True)
    return result.returncode, result.stdout


class RepositoryCopy:
    """src/ and tests/ of the repository in a temporary folder, for planting."""

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="floors-")
        for tree in ("src", "tests"):
            shutil.copytree(os.path.join(REPO, tree), os.path.join(self.root, tree),
                            ignore=shutil.ignore_patterns("fixtures", "*.png", "*.ogg", "*.wav"))
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.root)

    def plant(self, relative, include, at_line):
        """Inserts `#include "<include>"` so that it becomes line at_line."""
        path = os.path.join(self.root, relative)
        with open(path, encoding="utf-8") as text:
            lines = text.readlines()
        lines.insert(at_line - 1, '#include "%s"\n' % include)
        with open(path, "w", encoding="utf-8") as text:
            text.writelines(lines)


class APlantedInclude(unittest.TestCase):
    # (file that includes, what it includes, the rule the message names)
    CASES = [
        ("src/game/Game.h", "app/Application.h", "pk_game (floor 3) may not use pk_app (floor 11)"),
        ("src/utils/StringUtils.cpp", "core/Config.h", "pk_utils (floor 1) may not use pk_core (floor 2)"),
        ("src/core/Config.h", "game/GameFlow.h", "pk_core (floor 2) may not use pk_game (floor 3)"),
        ("src/ui/Widget.cpp", "widgets/GroupImage.h", "pk_ui (floor 4) may not use pk_widgets (floor 6)"),
        # A tie passes nothing on: the screens may include app/, not the
        # browser host the application uses.
        ("src/screens/LayoutGroups.cpp", "kit/browser/HTMLWindow.h",
         "pk_screens (floor 9) may not use pk_browser (floor 4)"),
        # The shop and its tests stand below the application.
        ("src/shop/BonusPack.cpp", "app/Application.h", "pk_shop (floor 5) may not use pk_app (floor 11)"),
        ("tests/shop/BonusPackTest.cpp", "app/FlowWorld.h", "pk_shop (floor 5) may not use pk_app (floor 11)"),
        # So do the widgets and their tests, and the shop stands below them.
        ("src/widgets/GroupImage.cpp", "app/Application.h", "pk_widgets (floor 6) may not use pk_app (floor 11)"),
        ("tests/widgets/GridWidgetTest.cpp", "app/FlowWorld.h",
         "pk_widgets (floor 6) may not use pk_app (floor 11)"),
        ("src/widgets/GroupImage.cpp", "menus/AlphabetWidget.h",
         "pk_widgets (floor 6) may not use pk_menus (floor 7)"),
        ("src/shop/BonusPack.cpp", "widgets/GroupImage.h", "pk_shop (floor 5) may not use pk_widgets (floor 6)"),
        # The menus and their tests stand below the application and the rest
        # of the shell that uses them.
        ("src/menus/AlphabetWidget.cpp", "app/Application.h", "pk_menus (floor 7) may not use pk_app (floor 11)"),
        ("tests/menus/WaitScreenTest.cpp", "app/FlowWorld.h", "pk_menus (floor 7) may not use pk_app (floor 11)"),
        ("src/menus/AlphabetWidget.cpp", "online/LocalNotificationScheduler.h",
         "pk_menus (floor 7) may not use pk_online (floor 8)"),
        # The online code and its tests stand below the application and the
        # screens that use them.
        ("src/online/cloud/CloudManager.cpp", "app/Application.h", "pk_online (floor 8) may not use pk_app (floor 11)"),
        ("tests/online/SocialShareTextsTest.cpp", "app/FlowWorld.h",
         "pk_online (floor 8) may not use pk_app (floor 11)"),
        ("src/online/LocalNotificationScheduler.cpp", "screens/LayoutGroups.h",
         "pk_online (floor 8) may not use pk_screens (floor 9)"),
        # So does the slot machine, beside the online code.
        ("src/modes/slot/SlotMachine.cpp", "app/Application.h", "pk_slot (floor 8) may not use pk_app (floor 11)"),
        ("src/modes/slot/SlotMachine.cpp", "online/cloud/CloudManager.h",
         "pk_slot (floor 8) may not use pk_online (floor 8)"),
        # The play screens and their own tests stand below the application
        # and the modes that use them.
        ("src/screens/LayoutGroups.cpp", "app/Application.h", "pk_screens (floor 9) may not use pk_app (floor 11)"),
        ("tests/screens/GroupsDrawerTest.cpp", "app/FlowWorld.h",
         "pk_screens (floor 9) may not use pk_app (floor 11)"),
        ("src/screens/LayoutGroups.cpp", "modes/PlanetMissionWidget.h",
         "pk_screens (floor 9) may not use pk_modes (floor 10)"),
        # The modes and their tests stand below the application.
        ("src/modes/puzzle/PuzzleCommon.cpp", "app/Application.h", "pk_modes (floor 10) may not use pk_app (floor 11)"),
        ("tests/modes/ShippedPlanetScreenTest.cpp", "app/FlowWorld.h",
         "pk_modes (floor 10) may not use pk_app (floor 11)"),
        # Beside each other on one floor is not below.
        ("src/game/Game.cpp", "kit/ofImage.h", "pk_game (floor 3) may not use pk_kit (floor 3)"),
        # A test stands on the floor of the folder it mirrors.
        ("tests/game/GameTest.cpp", "shop/CommodityManager.h", "pk_game (floor 3) may not use pk_shop (floor 5)"),
    ]

    def test_fails_naming_the_file_the_line_and_the_rule(self):
        for relative, include, rule in self.CASES:
            with self.subTest(file=relative, include=include), RepositoryCopy() as copy:
                copy.plant(relative, include, 3)
                status, out = run_check(copy.root)
                self.assertEqual(status, 1, out)
                self.assertIn('%s:3: #include "%s" -- %s' % (relative, include, rule), out)
                self.assertEqual(len([l for l in out.splitlines() if l.startswith(("src/", "tests/"))]), 1, out)

    def test_allowed_reaches_pass(self):
        # Down a floor, and within the ui library's two folders.
        for relative, include in [("src/game/Game.cpp", "core/Config.h"),
                                  ("src/animation/Effector.cpp", "ui/Widget.h"),
                                  ("src/ui/Widget.cpp", "animation/Effector.h"),
                                  ("src/online/cloud/CloudManager.cpp", "menus/WaitScreen.h"),
                                  ("src/modes/puzzle/UndoLayout.cpp", "screens/PaneControllerWidget.h"),
                                  ("src/menus/AlphabetWidget.cpp", "widgets/GroupImage.h"),
                                  # Tests of the shop, the widgets, the menus, the online code,
                                  # the screens and the modes inside the application stand on
                                  # its floor.
                                  ("tests/app/shop/ChestTest.cpp", "app/FlowWorld.h"),
                                  ("tests/app/widgets/BadgeTest.cpp", "app/FlowWorld.h"),
                                  ("tests/app/menus/PlayMenuTest.cpp", "app/FlowWorld.h"),
                                  ("tests/app/online/cloud/CloudManagerTest.cpp", "app/FlowWorld.h"),
                                  ("tests/app/screens/LayoutGroupsTest.cpp", "app/FlowWorld.h"),
                                  ("tests/app/modes/slot/SlotMachineTest.cpp", "app/FlowWorld.h"),
                                  ("tests/app/modes/puzzle/PuzzleGameTest.cpp", "app/FlowWorld.h")]:
            with self.subTest(file=relative, include=include), RepositoryCopy() as copy:
                copy.plant(relative, include, 3)
                status, out = run_check(copy.root)
                self.assertEqual(status, 0, out)


class TheTable(unittest.TestCase):
    HEAD = "| library | floor | folders | may use | tied with |\n|---|---|---|---|---|\n"

    def read(self, rows):
        folder = tempfile.mkdtemp(prefix="floors-table-")
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "FLOORS.md")
        with open(path, "w", encoding="utf-8") as table:
            table.write(self.HEAD + rows)
        return check_floors.read_floors(path)

    def test_refuses_tables_that_contradict_themselves(self):
        cases = {
            "a circle": "| pk_a | 1 | a | pk_b | |\n| pk_b | 1 | b | pk_a | |\n",
            "a use of a higher floor": "| pk_a | 1 | a | pk_b | |\n| pk_b | 2 | b | | |\n",
            "a tie across floors": "| pk_a | 1 | a | | pk_b |\n| pk_b | 2 | b | | |\n",
            "a name without a row": "| pk_a | 1 | a | pk_c | |\n",
            "a folder in two rows": "| pk_a | 1 | a | | |\n| pk_b | 1 | a | | |\n",
            "two rows of a name": "| pk_a | 1 | a | | |\n| pk_a | 1 | b | | |\n",
        }
        for what, rows in cases.items():
            with self.subTest(what):
                with self.assertRaises(check_floors.FloorsError):
                    self.read(rows)

    def test_reach_is_what_the_uses_reach_and_ties_pass_nothing_on(self):
        floors = self.read("| pk_a | 1 | a | | |\n| pk_b | 2 | b | pk_a | |\n"
                           "| pk_c | 3 | c | pk_b | pk_d |\n| pk_d | 3 | d | pk_b | |\n"
                           "| pk_e | 3 | e | pk_b | pk_d |\n")
        self.assertTrue(floors.allows("pk_c", "pk_a"))
        self.assertTrue(floors.allows("pk_c", "pk_d"))
        self.assertTrue(floors.allows("pk_d", "pk_c"))
        self.assertFalse(floors.allows("pk_c", "pk_e"), "two ties with one hub do not tie the two")
        self.assertFalse(floors.allows("pk_a", "pk_b"))
        self.assertEqual(floors.library_of("b/x/y.h"), "pk_b")
        self.assertIsNone(floors.library_of("z/y.h"))


if __name__ == "__main__":
    unittest.main()
