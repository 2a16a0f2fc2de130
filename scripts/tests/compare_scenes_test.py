"""Tests of scripts/compare-scenes on small PNGs written here, into the folder COMPARE_SCENES_TEST_WORK
names."""

import os
import shutil
import struct
import subprocess
import sys
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "compare-scenes")
WORK = os.environ["COMPARE_SCENES_TEST_WORK"]


def paeth(left, up, up_left):
    estimate = left + up - up_left
    to_left, to_up, to_up_left = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
    if to_left <= to_up and to_left <= to_up_left:
        return left
    return up if to_up <= to_up_left else up_left


def filtered(row, previous, kind, step):
    """The row as PNG filter `kind` writes it."""
    out = bytearray()
    for i, value in enumerate(row):
        left = row[i - step] if i >= step else 0
        up_left = previous[i - step] if i >= step else 0
        predicted = [0, left, previous[i], (left + previous[i]) >> 1, paeth(left, previous[i], up_left)][kind]
        out.append((value - predicted) & 0xFF)
    return bytes([kind]) + bytes(out)


def write_png(path, pixels, filters=(0,)):
    """RGBA pixels (rows of (r, g, b, a)), each row with the next of `filters` in turn."""
    height, width = len(pixels), len(pixels[0])
    data = bytearray()
    previous = bytes(width * 4)
    for y, row in enumerate(pixels):
        raw = bytes(channel for pixel in row for channel in pixel)
        data += filtered(raw, previous, filters[y % len(filters)], 4)
        previous = raw

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(data))))


def picture(width, height, changes=None):
    """A picture with a different colour at every pixel, with `changes` {(x, y): pixel} over it."""
    rows = [[(x * 20 % 256, y * 30 % 256, (x * y) % 256, 255) for x in range(width)] for y in range(height)]
    for (x, y), pixel in (changes or {}).items():
        rows[y][x] = pixel
    return rows


class CompareScenes(unittest.TestCase):
    def setUp(self):
        self.before = os.path.join(WORK, self.id(), "before")
        self.after = os.path.join(WORK, self.id(), "after")
        shutil.rmtree(os.path.join(WORK, self.id()), ignore_errors=True)
        os.makedirs(self.before)
        os.makedirs(self.after)

    def scene(self, name, before, after, filters=(0,)):
        write_png(os.path.join(self.before, name + ".png"), before)
        write_png(os.path.join(self.after, name + ".png"), after, filters)

    def run_tool(self, *args):
        return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)

    def test_the_same_pixels_pass_however_each_row_was_filtered(self):
        self.scene("a", picture(9, 6), picture(9, 6), filters=(1, 2, 3, 4, 0))
        done = self.run_tool(self.before, self.after)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(done.stdout, "a: same\n1 of 1 scenes passed\n")

    def test_a_difference_passes_only_within_the_tolerance_and_the_share(self):
        base = picture(10, 10)
        gap = base[3][4][0] + 3
        self.scene("a", base, picture(10, 10, {(4, 3): (gap, *base[3][4][1:]), (0, 0): (0, 0, 0, 235)}))
        cases = [
            ([], 1, "a: differs: 2 pixels differ (2.000 %), at most 20"),
            (["--tolerance", "19"], 1, "a: differs: 2 pixels differ (2.000 %), at most 20"),
            (["--tolerance", "20"], 0, "a: within 20: 2 pixels differ (2.000 %), at most 20"),
            (["--tolerance", "20", "--share", "0.01"], 1, "a: differs: 2 pixels differ (2.000 %), at most 20"),
            (["--tolerance", "20", "--share", "0.02"], 0, "a: within 20: 2 pixels differ (2.000 %), at most 20"),
        ]
        for options, status, line in cases:
            with self.subTest(options=options):
                done = self.run_tool(*options, self.before, self.after)
                self.assertEqual(done.returncode, status, done.stdout)
                self.assertEqual(done.stdout.splitlines()[0], line)

    def test_a_new_size_a_missing_scene_or_an_unreadable_file_fails(self):
        self.scene("grown", picture(4, 4), picture(5, 4))
        write_png(os.path.join(self.before, "gone.png"), picture(2, 2))
        self.scene("kept", picture(3, 3), picture(3, 3))
        with open(os.path.join(self.before, "broken.png"), "wb") as file:
            file.write(b"not a picture")
        shutil.copy(os.path.join(self.before, "broken.png"), self.after)
        done = self.run_tool(self.before, self.after)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(
            done.stdout.splitlines(),
            [
                "broken: unreadable: not a PNG",
                f"gone: missing in {self.after}",
                "grown: size 4x4 became 5x4",
                "kept: same",
                "1 of 4 scenes passed",
            ],
        )
        named = self.run_tool(self.before, self.after, "kept.png", "grown")
        self.assertEqual(named.stdout.splitlines(), ["kept: same", "grown: size 4x4 became 5x4", "1 of 2 scenes passed"])

    def test_usage(self):
        self.assertEqual(self.run_tool("--help").returncode, 0)
        self.assertIn("usage: scripts/compare-scenes", self.run_tool("-h").stdout)
        for args in ([], [self.before], ["--tolerance", "-1", self.before, self.after],
                     ["--share", "2", self.before, self.after], ["--bogus", self.before, self.after],
                     [os.path.join(self.before, "none"), self.after]):
            with self.subTest(args=args):
                done = self.run_tool(*args)
                self.assertEqual(done.returncode, 2)
                self.assertIn("usage:", done.stderr)
        empty = self.run_tool(self.before, self.after)
        self.assertEqual((empty.returncode, empty.stdout), (1, "0 of 0 scenes passed\n"))


if __name__ == "__main__":
    unittest.main()
