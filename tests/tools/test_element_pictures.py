"""Tests of the element-picture tool and of the check over its output.

Run with Debian's python3 (it has Pillow) from this folder:
    /usr/bin/python3 -m unittest -v test_element_pictures
"""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(REPO, "tools", "element_pictures", "make_element_pictures.py")
DATA = os.path.join(REPO, "data")
sys.path.insert(0, os.path.dirname(TOOL))
sys.path.insert(0, HERE)

import check_element_pictures as checker  # noqa: E402
import make_element_pictures as tool  # noqa: E402

STATE_LAYOUT = """<Layout color="ff2b3440">
    <Solid color="ff2b3440" image="elements/frame.png"/>
    <Dublicate color="ff6b6f75" image="elements/frame.png"/>
    <Substrate color="ff2b3440" image="elements/frame.png"/>
    <NoPair color="ff2b3440" image="elements/frame.png"/>
    <Final color="ff6b6f75" image="elements/frame.png"/>
    <Ghost color="ff9a4a00" image="elements/frame.png"/>
    <Shadow color="ff2b3440" image="elements/frame.png"/>
    <SelectBorder color="ff2b3440" image="elements/frame.png"/>
    <Transparency color="ff2b3440"/>
    <Overflow color="ff2b3440" image="elements/frame.png"/>
</Layout>
"""

GOOD_LAYERS = """<Background>
    <Size width="8" height="8"/>
    <Layer name="alpha" x="0" y="0" path="sheet.png"/>
    <Layer name="beta" x="1" y="0" path="sheet.png"/>
    <Layer name="gamma" x="0" y="1" path="sheet.png" addition="mark.png"/>
</Background>
"""


# The frame picture again at (0, 1) of a sheet of its own.
REGIONS = """<Regions>
    <Region name="elements/frame.png" path="framed.png" x="0" y="1" width="12" height="15"/>
</Regions>
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)


def painted(size, cells, colour=(200, 30, 30, 255)):
    """An image with the given (x, y, w, h) rectangles opaque red, or the
    colour given."""
    image = Image.new("RGBA", size)
    for x, y, w, h in cells:
        image.paste(colour, (x, y, x + w, y + h))
    return image


# A card's face, where the states' names are written.
CARD = (250, 248, 240, 255)


class Fixture:
    """A resource root with one quest episode of three elements in one group."""

    def __init__(self, root):
        self.root = root
        write(os.path.join(root, "data", "pellix_morv.xml"),
              '<Game><Package name="q" file="games/q/episode.xml"/></Game>')
        write(os.path.join(root, "data", "games", "q", "episode.xml"),
              "<Episode><Elements>elements.xml</Elements></Episode>")
        write(os.path.join(root, "data", "games", "q", "elements.xml"),
              '<Elements><Element group="Tools">alpha</Element><Element group="Tools">beta</Element>'
              '<Element group="Tools" quest="true">gamma</Element></Elements>')
        self.images = os.path.join(root, "resolution", "1024x768")
        elements = os.path.join(self.images, "elements")
        os.makedirs(elements)
        painted((16, 16), [(0, 0, 8, 8), (8, 0, 8, 8), (0, 8, 8, 8)]).save(os.path.join(elements, "sheet.png"))
        painted((12, 12), [(2, 2, 8, 8)]).save(os.path.join(elements, "mark.png"))
        painted((12, 15), [(0, 0, 12, 15)], CARD).save(os.path.join(elements, "frame.png"))
        painted((16, 16), [(0, 1, 12, 15)], CARD).save(os.path.join(elements, "framed.png"))
        groups = os.path.join(self.images, "groups")
        os.makedirs(groups)
        painted((16, 16), [(0, 0, 16, 16)]).save(os.path.join(groups, "tiles.png"))
        self.groups("""<Background><Size width="16" height="16"/>
            <Layer name="Tools" x="0" y="0" path="tiles.png" bgcolor="ff7f8c8d"/></Background>""")
        self.elements(GOOD_LAYERS + STATE_LAYOUT)

    def elements(self, text):
        write(os.path.join(self.images, "elements", "elements.xml"), '<?xml version="1.0"?>\n' + text)

    def groups(self, text):
        write(os.path.join(self.images, "groups", "groups.xml"), text)


class CheckerTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.fixture = Fixture(self.temp.name)

    def tearDown(self):
        self.temp.cleanup()

    def test_a_complete_set_passes(self):
        self.assertEqual(checker.check(self.temp.name), [])
        self.fixture.elements(GOOD_LAYERS + STATE_LAYOUT + REGIONS)
        self.assertEqual(checker.check(self.temp.name), [])

    def test_cells_of_a_grid_with_margin_and_spacing(self):
        # Cells of 8 with a margin of 1 and spacing of 2: (1, 0) starts at x = 11.
        sheet = painted((22, 22), [(1, 1, 8, 8), (11, 1, 8, 8), (1, 11, 8, 8)])
        sheet.save(os.path.join(self.fixture.images, "elements", "sheet.png"))
        padded = GOOD_LAYERS.replace('<Size width="8" height="8"/>', '<Size width="8" height="8" margin="1" spacing="2"/>')
        self.fixture.elements(padded + STATE_LAYOUT)
        self.assertEqual(checker.check(self.temp.name), [])
        self.fixture.elements(padded.replace('name="beta" x="1"', 'name="beta" x="2"') + STATE_LAYOUT)
        self.assertIn("element beta: the cell (21, 1, 8, 8) lies outside", " ".join(checker.check(self.temp.name)))

    def test_each_fault_is_reported(self):
        cases = [
            # (what is changed, (old, new) in the description, expected problem)
            ("layer missing", ('<Layer name="beta" x="1" y="0" path="sheet.png"/>', ""),
             "element beta: no picture"),
            ("blank cell", ('name="beta" x="1" y="0"', 'name="beta" x="1" y="1"'),
             "element beta: the cell (8, 8, 8, 8) of"),
            ("atlas missing", ('name="beta" x="1" y="0" path="sheet.png"', 'name="beta" x="1" y="0" path="none.png"'),
             "element beta: the atlas"),
            ("cell outside", ('name="beta" x="1" y="0"', 'name="beta" x="2" y="0"'),
             "element beta: the cell (16, 0, 8, 8) lies outside"),
            ("shared cell", ('name="beta" x="1" y="0"', 'name="beta" x="0" y="0"'),
             "element beta: shares its cell with alpha"),
            ("quest mark missing", (' addition="mark.png"', ""), "quest element gamma: no quest mark"),
            ("quest mark broken", ('addition="mark.png"', 'addition="nothing.png"'), "quest element gamma:"),
            ("state missing", ('<Ghost color="ff9a4a00" image="elements/frame.png"/>', ""), "Layout: no Ghost"),
            ("state picture missing", ('<Final color="ff6b6f75" image="elements/frame.png"/>',
                                       '<Final color="ff6b6f75" image="elements/gone.png"/>'), "Layout Final:"),
            ("state colour broken", ('<NoPair color="ff2b3440"', '<NoPair color="ff2b34zz"'),
             "Layout NoPair: colour"),
            ("name too pale on its card", ('<Final color="ff6b6f75"', '<Final color="ffa0a4aa"'),
             "Layout Final: its name colour ffa0a4aa keeps a contrast of"),
            ("no size", ('<Size width="8" height="8"/>', ""), "no Size"),
            ("region off its picture", ("</Layout>", "</Layout>" + REGIONS.replace('x="0"', 'x="1"')),
             "region elements/frame.png: differs"),
            ("region outside", ("</Layout>", "</Layout>" + REGIONS.replace('x="0"', 'x="9"')),
             "region elements/frame.png: the cell (9, 1, 12, 15) lies outside"),
        ]
        for what, (old, new), expected in cases:
            with self.subTest(what):
                text = GOOD_LAYERS + STATE_LAYOUT
                self.assertIn(old, text)
                self.fixture.elements(text.replace(old, new))
                problems = checker.check(self.temp.name)
                self.assertTrue(any(expected in problem for problem in problems), problems)

    def test_the_first_atlas_path_wins_for_a_name_listed_twice(self):
        # "spare.png" sorts after "sheet.png": its missing atlas is never used.
        text = GOOD_LAYERS.replace("</Background>", '<Layer name="alpha" x="0" y="0" path="spare.png"/></Background>')
        self.fixture.elements(text + STATE_LAYOUT)
        self.assertEqual(checker.check(self.temp.name), [])
        text = GOOD_LAYERS.replace("</Background>", '<Layer name="alpha" x="0" y="0" path="a_missing.png"/></Background>')
        self.fixture.elements(text + STATE_LAYOUT)
        self.assertTrue(any("element alpha: the atlas" in p for p in checker.check(self.temp.name)))

    def test_a_group_without_tile_is_reported(self):
        self.fixture.groups('<Background><Size width="16" height="16"/></Background>')
        self.assertIn("group Tools: no tile", " ".join(checker.check(self.temp.name)))


class AchievementIconsTest(unittest.TestCase):
    def test_every_icon_and_the_locked_one_must_load_and_show_something(self):
        with tempfile.TemporaryDirectory() as root:
            write(os.path.join(root, "data", "achievements.xml"),
                  '<Achievements><Achievement name="A" image="/achievements/a.png"/>'
                  '<Achievement name="B" image="/achievements/b.png"/><Achievement name="C"/></Achievements>')
            icons = os.path.join(root, "resolution", "1024x768", "achievements")
            os.makedirs(icons)
            painted((8, 8), [(0, 0, 8, 8)]).save(os.path.join(icons, "a.png"))
            painted((8, 8), []).save(os.path.join(icons, "b.png"))
            problems = " ".join(checker.check_achievements(root))
            self.assertNotIn("/achievements/a.png", problems)
            self.assertIn("/achievements/b.png is blank", problems)
            self.assertIn("/achievements/lock_achievement.png does not load", problems)
            self.assertIn("achievement C: no image", problems)


class ComposeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.glyphs = tool.Glyphs()

    def test_pictures(self):
        # (picture, drawn) for the three forms, a sequence, and what cannot be drawn.
        cases = [
            ("\U0001F525", True),                    # fire
            ("\U0001F3E0 + \U0001F525", True),       # house with a fire badge
            ("\U0001F697 & \U0001F699", True),       # two cars
            ("\U0001F46E\u200d\u2640\ufe0f", True),  # a ZWJ sequence is one picture
            ("\U0001F947\U0001F947", False),         # two glyphs are not one picture
            ("\ue000", False),                       # the font has no glyph
            ("\U0001F525 + \U0001F525 + \U0001F525", False),
            ("\U0001F525 + ", False),
        ]
        for picture, drawn in cases:
            with self.subTest(picture=picture):
                cell, reason = tool.compose(self.glyphs, picture)
                if drawn:
                    self.assertIsNone(reason)
                    self.assertEqual(cell.size, (64, 64))
                    self.assertGreater(checker.ink(cell), 0.2)
                else:
                    self.assertIsNone(cell)
                    self.assertTrue(reason)

    def test_a_drawn_shape_has_the_group_colour(self):
        cell = tool.fallback_cell("crowbar", "C", "#1f4e9c")
        self.assertEqual(cell.size, (64, 64))
        r, g, b, a = cell.getpixel((20, 32))   # inside every shape, left of the letter
        self.assertEqual(a, 255)
        self.assertLess(r, g)
        self.assertLess(g, b)


class ShippedPicturesTest(unittest.TestCase):
    def test_the_committed_pictures_are_what_the_tool_makes(self):
        """Editing a table without running the tool again fails here; so does
        a tool that draws differently from one run to the next."""
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, TOOL, "--out", out], check=True, stdout=subprocess.DEVNULL)
            for folder in ("elements", "groups"):
                made = os.path.join(out, "resolution", "1024x768", folder)
                shipped = os.path.join(DATA, "resolution", "1024x768", folder)
                # Sub-folders (the group sketches) belong to other tools.
                files = sorted(n for n in os.listdir(shipped) if os.path.isfile(os.path.join(shipped, n)))
                self.assertEqual(sorted(os.listdir(made)), files, folder)
                for name in sorted(os.listdir(made)):
                    with self.subTest(file=f"{folder}/{name}"):
                        self.assertTrue(filecmp.cmp(os.path.join(made, name), os.path.join(shipped, name),
                                                    shallow=False), "run the tool again")


if __name__ == "__main__":
    unittest.main()
