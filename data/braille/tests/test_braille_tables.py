"""Checks of the braille table generator: the shipped sources build, and a
wrong source stops the build with a message that names the line."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(HERE)
sys.path.insert(0, SOURCE_DIR)
import braille_source as bs  # noqa: E402
import make_braille_tables as gen  # noqa: E402

KANA = os.path.join(SOURCE_DIR, "kana_braille.txt")
NABCC = os.path.join(SOURCE_DIR, "nabcc.txt")


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


class ShippedTables(unittest.TestCase):
    def setUp(self):
        self.tf, self.btf = gen.build_tables(bs.read_source(KANA))

    def entry(self, table, n):
        return table[n * 3:n * 3 + 3]

    def test_sizes(self):
        self.assertEqual(len(self.tf), 3015)
        self.assertEqual(len(self.btf), 3015)
        nab = bs.read_nabcc(NABCC)
        self.assertEqual(len(nab), 64)
        self.assertEqual(nab[63], 0x20)
        self.assertEqual(nab[0], ord("A"))        # dot 1
        self.assertEqual(nab[0x3C - 1], ord("#"))  # dots 3-4-5-6

    def test_btf_is_tf_as_patterns(self):
        for i, (c, p) in enumerate(zip(self.tf, self.btf)):
            if c == 0:
                self.assertEqual(p, 0, i)
            elif c == 0x20:
                self.assertEqual(p, 0x40, i)
            else:
                self.assertEqual(p, c & 0x3F, i)

    def test_combinations_leave_the_marks_empty(self):
        # ｷ + ｬ is entry 223, the code of "ﾟ": the marks have no entries of
        # their own (the converter never reads them), so the combination may
        # use that number.
        self.assertEqual(self.entry(self.tf, 0xB7 + 40), bytes([0x88, 0xE1, 0]))  # ⠈⠡
        self.assertEqual(self.entry(self.tf, 0xDE), bytes(3))

    def test_generator_is_deterministic(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            for out in (a, b):
                self.assertEqual(gen.main(["gen", KANA, NABCC, out]), 0)
            for name in ("tf.dat", "btf.dat", "nab.dat"):
                with open(os.path.join(a, name), "rb") as fa, open(os.path.join(b, name), "rb") as fb:
                    self.assertEqual(fa.read(), fb.read(), name)


class WrongSources(unittest.TestCase):
    def run_generator(self, kana_text, nabcc_text=None):
        with tempfile.TemporaryDirectory() as folder:
            kana = write(folder, "kana.txt", kana_text)
            nabcc = write(folder, "nabcc.txt", nabcc_text) if nabcc_text else NABCC
            result = subprocess.run(
                [sys.executable, os.path.join(SOURCE_DIR, "make_braille_tables.py"),
                 kana, nabcc, os.path.join(folder, "out")],
                capture_output=True, text=True)
            made = os.path.exists(os.path.join(folder, "out", "tf.dat"))
        return result.returncode, result.stderr, made

    def test_rejected(self):
        cases = [
            # ｱ + ｬ would be entry 217, which ﾙ uses.
            ("combination on a used entry", "ﾙ 145 ⠙\nｱｬ 1 34 ⠁⠌\n", "kana.txt:2"),
            # ｱ + ｭ would be entry 257, which ﾙ + ｬ uses.
            ("two combinations on one entry", "ﾙｬ 4 145 ⠈⠙\nｱｭ 6 346 ⠠⠬\n", "kana.txt:2"),
            # ｲ + ｬ would be 218, the code of ﾚ, even though ﾚ is not listed.
            ("combination on a character code", "ｲｬ 4 12 ⠈⠃\n", "ﾚ"),
            ("combination after a non-kana", "ｦｬ 4 35 ⠈⠔\n", "must start with a kana"),
            ("braille not matching the dots", "ｱ 12 ⠁\n", "does not match"),
            ("entry past the end", "ﾋﾟｪ 46 12346 ⠨⠯\n", "past the last entry"),
            ("more than three cells", "ｶ 5 5 5 16 ⠐⠐⠐⠡\n", "more than 3"),
            ("bad dots", "ｱ 17 ⠁\n", "kana.txt:1"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                status, err, made = self.run_generator(text)
                self.assertEqual(status, 1)
                self.assertIn(message, err)
                self.assertFalse(made)

    def test_nabcc_must_cover_every_cell_once(self):
        with open(NABCC, encoding="utf-8") as f:
            lines = f.read().splitlines()
        twice = "\n".join(lines + ["a 1 ⠁"]) + "\n"
        status, err, _ = self.run_generator("ｱ 1 ⠁\n", twice)
        self.assertEqual(status, 1)
        self.assertIn("appears twice", err)
        missing = "\n".join(l for l in lines if not l.startswith("Z ")) + "\n"
        status, err, _ = self.run_generator("ｱ 1 ⠁\n", missing)
        self.assertEqual(status, 1)
        self.assertIn("no character for 1 cells", err)


if __name__ == "__main__":
    unittest.main()
