"""The signs between a log row's elements, as tools/make_reaction_log_pictures.sh
draws them into the shipped data: each stroke is light from end to end, so the
"+" reads as a plus, not as a division sign whose stroke an outline crosses.

Run with Debian's python3 (it has Pillow) from this folder:
    /usr/bin/python3 -m unittest -v test_reaction_log_pictures
"""

import os
import unittest

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "data", "resolution", "1024x768", "reaction_log")


def light(pixel):
    red, green, blue, alpha = pixel
    return alpha == 255 and min(red, green, blue) >= 200


class SignStrokes(unittest.TestCase):
    def test_every_stroke_is_light_along_its_middle(self):
        # (picture, "column" or "row", the middle line, first and last pixel
        # of the stroke's fill along it)
        cases = [
            ("plus.png", "column", 12, 5, 19),
            ("plus.png", "row", 12, 5, 19),
            ("equals.png", "row", 8, 5, 19),
            ("equals.png", "row", 16, 5, 19),
        ]
        for name, way, middle, first, last in cases:
            with self.subTest(picture=name, way=way, middle=middle):
                picture = Image.open(os.path.join(PICTURES, name)).convert("RGBA")
                self.assertEqual(picture.size, (24, 24), "the row's layout draws the signs at 24x24")
                points = [(middle, i) if way == "column" else (i, middle) for i in range(first, last + 1)]
                dark = [point for point in points if not light(picture.getpixel(point))]
                self.assertEqual(dark, [], "the stroke is broken where an outline crosses it")


if __name__ == "__main__":
    unittest.main()
