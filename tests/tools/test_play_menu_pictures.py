"""The pictures behind the quests' and the puzzles' lists, as
tools/make_play_menu_pictures.sh draws them into the shipped data: where the
rows, the promotion and the buttons of those panes stand, a picture stays
close to its ground, so nothing drawn in it reads as a control to press (a
light tile on the dark ground did, and did nothing when clicked).

Run with Debian's python3 (it has Pillow) from this folder:
    /usr/bin/python3 -m unittest -v test_play_menu_pictures
"""

import os
import unittest

from PIL import Image

from check_element_pictures import contrast

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "data", "resolution", "1024x768", "play_menu")

# The panes' controls stand left of this column of the 340x220 pictures
# (drawn at twice their size over the 680x440 panes).
CONTROLS_RIGHT = 290


class PanePictures(unittest.TestCase):
    def test_nothing_behind_a_panes_controls_stands_out_from_its_ground(self):
        for name in ("quests.png", "puzzles.png"):
            with self.subTest(picture=name):
                picture = Image.open(os.path.join(PICTURES, name)).convert("RGB")
                self.assertEqual(picture.size, (340, 220), "the panes draw their pictures at twice 340x220")
                ground = picture.getpixel((0, 0))
                strongest = max(
                    (contrast(picture.getpixel((x, y)), ground), (x, y))
                    for x in range(CONTROLS_RIGHT)
                    for y in range(picture.size[1])
                )
                self.assertLess(strongest[0], 1.5, "at %d,%d the picture stands out like a control" % strongest[1])


if __name__ == "__main__":
    unittest.main()
