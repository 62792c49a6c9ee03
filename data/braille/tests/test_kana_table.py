"""Checks of the cell-to-kana table generator: the shipped source builds a
table that reads its kana back, and a source that could not be read back
stops the build with the line that is wrong."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(HERE)
sys.path.insert(0, SOURCE_DIR)
import braille_source as bs  # noqa: E402
import make_kana_table as gen  # noqa: E402

KANA = os.path.join(SOURCE_DIR, "kana_braille.txt")


def entry(table, state, dots):
    p = gen.pattern(dots)
    return table[state * 252 + (p - 1) * 4:state * 252 + p * 4].rstrip(b"\0")


def build(text):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "kana.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return gen.build_kana_table(bs.read_source(path))


class ShippedTable(unittest.TestCase):
    def setUp(self):
        self.table = gen.build_kana_table(bs.read_source(KANA))

    def test_layout(self):
        self.assertEqual(len(self.table), 3024)
        self.assertEqual(entry(self.table, 0, "1"), "ｱ".encode("cp932"))
        self.assertEqual(entry(self.table, 0, "3456"), b"\x01")   # number sign
        self.assertEqual(entry(self.table, 0, "56"), b"\x04")     # foreign-letter sign
        self.assertEqual(entry(self.table, 0, "5"), b"\x02")      # voiced
        self.assertEqual(entry(self.table, 0, "236"), b"")        # the quotation sign acts itself
        self.assertEqual(entry(self.table, 0, "36"), b"\xE4")     # both brackets: the cell
        self.assertEqual(entry(self.table, 2, "16"), "ｶﾞ".encode("cp932"))
        self.assertEqual(entry(self.table, 1, "245"), b"0")
        self.assertEqual(entry(self.table, 5, "1"), b"A")
        self.assertEqual(entry(self.table, 1, "3"), b",")         # digit separator
        self.assertEqual(entry(self.table, 4, "236"), b"?")       # question mark after letters
        self.assertEqual(entry(self.table, 4, "56"), b"")         # the foreign-letter sign is no letter
        self.assertEqual(entry(self.table, 0, "235"), b"!")

    def test_every_kana_has_its_entry(self):
        for e in bs.read_source(KANA):
            if e.section in gen.NON_KANA_SECTIONS or e.text in gen.MARKS_AT_A_BLANK:
                continue
            if len(e.cells) == 2:
                state = gen.INDICATOR_STATES[e.cells[0]]
                p = e.cells[1]
            else:
                state, p = 0, e.cells[0]
            got = self.table[state * 252 + (p - 1) * 4:][:4].rstrip(b"\0")
            self.assertIn(got, (e.code, bytes([gen.cell_code(p)])), e.where)


class WrongSources(unittest.TestCase):
    def assert_fails(self, text, *words):
        with self.assertRaises(bs.SourceError) as ctx:
            build(text)
        for w in words:
            self.assertIn(w, str(ctx.exception))

    def test_two_kana_after_one_indicator_on_one_cell(self):
        self.assert_fails("[voiced]\nｶﾞ 5 16 ⠐⠡\nｷﾞ 5 16 ⠐⠡\n", "kana.txt:3", "ｷﾞ", "ｶﾞ")

    def test_indicator_without_a_state(self):
        self.assert_fails("[kana]\nｶﾞ 3 16 ⠄⠡\n", "kana.txt:2", "starts no kana state")

    def test_three_cells(self):
        self.assert_fails("[kana]\nｶﾞ 5 16 1 ⠐⠡⠁\n", "kana.txt:2", "more than two cells")

    def test_kana_on_an_indicator_cell(self):
        self.assert_fails("[kana]\nｱ 5 ⠐\n", "kana.txt:2", "indicator")


if __name__ == "__main__":
    unittest.main()
