"""Checks of the six-dot kanji generators on small tables: the lines they
read, what they write for numerals, and how the reader's code list is built."""

import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
for sub in ("fensil", "durvin", "braille"):
    sys.path.insert(0, os.path.join(ROOT, sub))
import gen_fensil_tables as gf  # noqa: E402
import make_durvin_tables as md  # noqa: E402
import rokuten  # noqa: E402

KANA = os.path.join(ROOT, "braille", "kana_braille.txt")

# liblouis numbers the dots of a cell in any order within it.
TABLE = """\
# a header line
sign 山 456-156-43 mountain
sign 凛 235-245-125-123
sign 一 5-3456-1
sign 十 5-3456-356
sign 〇 5-3456-245
sign 」 36-2
"""


def table(text):
    f = tempfile.NamedTemporaryFile("w", suffix=".utb", delete=False, encoding="utf-8")
    f.write(text)
    f.close()
    return f.name


def glyphs(dots):
    return "".join(chr(0x2800 + rokuten.pattern(d)) for d in dots.split("-"))


class SixDotSource(unittest.TestCase):
    def test_kanji_lines_of_the_line_table(self):
        path = table(TABLE)
        kanji = rokuten.read_kanji(path)
        lines = gf.six_dot_kanji_lines(kanji, rokuten.read_signs(path))
        self.assertIn("山 " + glyphs("456-156-34"), lines)
        self.assertIn("凛 " + glyphs("235-245-125-123"), lines)
        # A numeral keeps its digit; the engine writes 5, 3456 once a run.
        self.assertIn("一 " + glyphs("1"), lines)
        self.assertIn("十 " + glyphs("356"), lines)
        # 〇 starts no run and keeps its cells.
        self.assertIn("〇 " + glyphs("5-3456-245"), lines)
        self.assertFalse(any(line.startswith("」") for line in lines))

    def test_a_kanji_line_without_its_lead_stops_the_build(self):
        with self.assertRaisesRegex(rokuten.TableError, r":2: 川"):
            rokuten.read_kanji(table("sign 山 456-156-34\nsign 川 16-156\n"))

    def test_variants_take_the_cells_of_their_common_form(self):
        kanji = rokuten.read_kanji(table("sign 凛 235-245-125-123\n"))
        self.assertEqual(kanji["凜"], kanji["凛"])


class SixDotCodeList(unittest.TestCase):
    def setUp(self):
        self.rows = md.state_rows(KANA)

    def code(self, data, char):
        jis = gf.jis_of(char)
        return struct.unpack_from("<H", data, 2 * md.six_dot_position(jis))[0]

    def test_three_cells_give_a_row_and_a_code(self):
        data, unreadable = md.six_dot_tables(table("sign 山 456-156-34\nsign 学 256-2-1356\n"), self.rows)
        self.assertEqual(unreadable, [])
        second = struct.unpack_from("<%dH" % md.SECOND_CELLS, data, 2 * md.SIX_DOT_KANJI)
        for char, dots in (("山", "456-156-34"), ("学", "256-2-1356")):
            first, mid, last = (rokuten.pattern(d) for d in dots.split("-"))
            row = second[md.SIX_DOT_CLASS[first - 1] * 63 + md.SIX_DOT_CLASS[mid - 1]]
            self.assertNotEqual(row, 0, char)
            self.assertEqual(self.code(data, char), row * 63 + md.SIX_DOT_CLASS[last - 1], char)

    def test_the_same_cells_twice_leave_the_later_kanji_unread(self):
        data, unreadable = md.six_dot_tables(table("sign 山 456-156-34\nsign 川 456-156-34\n"), self.rows)
        self.assertEqual(unreadable, [("川", "the same cells as 山")])
        self.assertEqual(self.code(data, "川"), 0)

    def test_a_lead_the_reader_does_not_know_is_named(self):
        _, unreadable = md.six_dot_tables(table("sign 歇 15-1246-1246\n"), self.rows)
        self.assertEqual(unreadable, [("歇", "its cells do not start a kanji")])

    def test_the_lead_cells_start_their_states(self):
        self.assertEqual(self.rows[0][rokuten.pattern("235") - 1][0], 19)
        self.assertIn(self.rows[0][rokuten.pattern("56") - 1][0], md.KANJI_STATES)


class KanjiSignRows(unittest.TestCase):
    """The parentheses of kanji braille in the state table, from the six-dot
    kanji table's lines for them."""

    SIGNS = "sign （ 5-2356\npunctuation ） 2356-2\n"

    def test_the_parentheses_lead_to_their_states(self):
        rows = md.state_rows(KANA, rokuten.read_signs(table(self.SIGNS)))
        p = rokuten.pattern
        self.assertEqual(rows[0][p("2356") - 1], bytes([md.CLOSING_SIGN_STATE, 0, 0, 0]))
        self.assertEqual(rows[2][p("2356") - 1], b"(\0\0\0")  # 5 is the prefix of state 2

    def test_every_state_row_0_names_has_a_handler(self):
        rows = md.state_rows(KANA, rokuten.read_signs(table(self.SIGNS)))
        named = {e[0] for e in rows[0] if e[0] and e[0] < 32}
        self.assertEqual(named - set(range(1, 22)) - set(range(23, 30)), set())
        self.assertIn(md.CLOSING_SIGN_STATE, named)

    def test_a_sign_on_a_kana_cell_stops_the_build(self):
        # 5 1-6 is ｶﾞ and 1-2-3 alone ﾆ: a parenthesis on them would lose the
        # kana; and after 2-3-5-6 the reader closes a parenthesis on 2 only.
        for signs, message in (("sign （ 5-16\npunctuation ） 2356-2\n", "（"),
                               ("sign （ 5-2356\npunctuation ） 123-2\n", "）"),
                               ("sign （ 5-2356\npunctuation ） 2356-3\n", "）")):
            with self.assertRaisesRegex(ValueError, message):
                md.state_rows(KANA, rokuten.read_signs(table(signs)))


if __name__ == "__main__":
    unittest.main()
