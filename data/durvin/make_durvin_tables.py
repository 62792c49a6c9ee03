#!/usr/bin/env python3
"""Writes the data files of the braille-to-kana library.

  ostrel6.dat  six-dot kanji code list and second-cell table, from the
               six-dot kanji table of liblouis (the same lines as Fensil's
               6tenu.dat), and the state table of the cells (rows 0-11 read
               from the kana braille source, the same facts as KAN.dat, with
               the lead cells of six-dot kanji and the parentheses of kanji
               braille from the six-dot kanji table)
  ostrel8.dat  eight-dot kanji code list, from the kantenji table of
               liblouis (the same lines as Fensil's 8tenu.dat)
  ujbcc.dat    UJBCC records, from ujbcc.txt
  2to1.dic     English grade 2 dictionary, from the US grade 2 table of
               liblouis (make_grade2.py)
  KATA.dic, nojoshi.dic   kana word lists, from the dictionary sources of
               mecab-ipadic (make_word_lists.py)

Generated files; do not edit them.

Usage: make_durvin_tables.py KANA_SOURCE DATA_DIR OUTPUT_DIR KANTENJI_TABLE
                             GRADE2_TABLE IPADIC_DIR ROKUTEN_TABLE
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "braille"))
sys.path.insert(0, os.path.join(HERE, "..", "fensil"))
import braille_source as bs  # noqa: E402
import make_kana_table as mk  # noqa: E402
from make_braille_tables import cell_code, write_file  # noqa: E402
import gen_fensil_tables as gf  # noqa: E402
import rokuten  # noqa: E402
import make_grade2  # noqa: E402
import make_word_lists  # noqa: E402

SIX_DOT_KANJI = 8084
SECOND_CELLS = 33 * 63
STATE_ROWS = 15
STATE_COLUMNS = 64
EIGHT_DOT_KANJI = 6676
UJBCC_RECORDS = 1337
GRADE2_SECTIONS = 7


def lines(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.strip() and not line.startswith("#"):
                yield number, line


# The states that the lead cells of six-dot kanji braille start: 2-3-5 leads
# a kanji of JIS level 2 (state 19, which the kana rules read as "!"), and 5-6
# a kanji of its class in the hiragana of six-dot kanji braille, as 2-6, 4-6,
# 2-5-6 and 4-5-6 do (any of their states 7, 9, 10 or 11 sends a lead to the
# kanji states; elsewhere the rules read 5-6 as the foreign-letter sign).
KANJI_LEAD_STATES = {mk.pattern("235"): 19, mk.pattern("56"): 9}

# The engine's fixed tables of six-dot kanji braille, by cell index (dot
# pattern - 1): the class of a first cell and the second index of a later
# one, and the class of a cell after the lead-in 2-3-5.
SIX_DOT_CLASS = [
    15, 6, 16, 17, 18, 7, 19, 8, 20, 21, 22, 23, 24, 25, 26, 13, 27, 61, 28, 59, 29, 14,
    30, 9, 31, 32, 33, 34, 35, 36, 37, 0, 38, 3, 39, 62, 40, 10, 41, 1, 42, 43, 44, 45,
    46, 47, 48, 5, 49, 4, 50, 60, 51, 11, 52, 2, 53, 54, 55, 12, 56, 57, 58, 0]
SIX_DOT_LEAD_CLASS = [
    0, 0, 0, 0, 0, 0, 0, 30, 0, 12, 0, 0, 0, 18, 0, 0, 15, 0, 13, 0, 21, 0,
    19, 31, 16, 14, 17, 0, 22, 20, 23, 6, 0, 9, 0, 0, 0, 0, 0, 7, 0, 24, 0, 0,
    0, 0, 0, 11, 27, 10, 25, 0, 0, 0, 0, 8, 28, 26, 29, 0, 0, 0, 0, 0]
SEMI_VOICED_STATE = 3   # the state of 6, whose kanji come before its kana
KANJI_STATES = (7, 9, 10, 11)  # the other states whose lead starts a kanji
# Second cells that the kanji states read as signs after 5-6: 3, 3-6, 2-3-5-6.
CLASS5_SIGNS = (mk.pattern("3"), mk.pattern("36"), mk.pattern("2356"))


# The closing-sign state of kanji braille: after its lead cell, 2 closes a
# parenthesis and 2-3 a square bracket (the reader's fixed rules).
CLOSING_SIGN_STATE = 12
CLOSING_SIGN_SECOND = {mk.pattern("2"): "）", mk.pattern("23"): "］"}


def kanji_sign_rows(rows, signs):
    """Puts the parentheses of kanji braille into the state table, from the
    six-dot kanji table's lines for them: the opening one is a prefix cell and
    a second cell, read from the prefix's row; the closing one a lead cell and
    2, the lead naming the closing-sign state in row 0. Both cells must be
    free there, or a kana would be lost: the build stops."""
    cells_of = dict(signs)
    opening, closing = cells_of.get("（"), cells_of.get("）")
    if not opening or not closing or len(opening) != 2 or len(closing) != 2:
        raise ValueError("the six-dot kanji table writes no two-cell （ and ）")
    prefix = mk.INDICATOR_STATES.get(opening[0])
    if prefix is None:
        raise ValueError("（ does not start with a prefix cell")
    if rows[prefix][opening[1] - 1] != b"\0" * 4:
        raise ValueError("（: the cell after the prefix already reads as %r" % rows[prefix][opening[1] - 1])
    rows[prefix][opening[1] - 1] = b"(\0\0\0"
    lead, second = closing
    if CLOSING_SIGN_SECOND.get(second) != "）":
        raise ValueError("）: the closing-sign state reads no parenthesis after its lead")
    if rows[0][lead - 1] != b"\0" * 4:
        raise ValueError("）: its lead cell already reads as %r" % rows[0][lead - 1])
    rows[0][lead - 1] = bytes([CLOSING_SIGN_STATE, 0, 0, 0])


def state_rows(kana_path, signs=()):
    table = mk.build_kana_table(bs.read_source(kana_path))
    rows = []
    for r in range(STATE_ROWS):
        row = []
        for c in range(STATE_COLUMNS):
            entry = b"\0" * 4
            if r < mk.TABLES and c < mk.ENTRIES:
                entry = table[(r * mk.ENTRIES + c) * 4:(r * mk.ENTRIES + c + 1) * 4]
                # A cell without a meaning gives nothing here, not itself.
                if r == 0 and entry[0] == cell_code(c + 1) and entry[1] == 0:
                    entry = b"\0" * 4
            row.append(entry)
        rows.append(row)
    for p, state in KANJI_LEAD_STATES.items():
        rows[0][p - 1] = bytes([state, 0, 0, 0])
    if signs:
        kanji_sign_rows(rows, signs)
    return rows


def six_dot_position(jis):
    """The place of a JIS X 0208 code in the six-dot code list, None outside."""
    row, cell = jis >> 8, jis & 0xFF
    if not (0x21 <= row <= 0x7E and 0x21 <= cell <= 0x7E):
        return None
    i = (row - 0x21) * 94 + (cell - 0x21)
    return i if 0 < i < SIX_DOT_KANJI else None


def six_dot_route(cells, rows):
    """(class, second cell, third cell) by which the reader reaches a kanji of
    these cells, or None when it cannot: the lead must be one that starts a
    kanji, and the second cell after 5-6 no sign."""
    if len(cells) == 4:
        lead = SIX_DOT_LEAD_CLASS[cells[1] - 1]
        return (lead, cells[2], cells[3]) if lead else None
    first, second, third = cells
    if rows[0][first - 1][0] not in (SEMI_VOICED_STATE,) + KANJI_STATES:
        return None
    klass = SIX_DOT_CLASS[first - 1]
    if klass == 5 and second in CLASS5_SIGNS:
        return None
    return klass, second, third


def six_dot_tables(rokuten_path, rows):
    """The code list and the second-cell table, and the kanji that cannot be
    read back (as (kanji, reason) pairs)."""
    kanji = rokuten.read_kanji(rokuten_path)
    placed = []
    unreadable = []
    for key, cells in kanji.items():
        if rokuten.numeral_digit(key, cells) is not None:
            continue  # the numerals have their own state
        jis = gf.jis_of(key)
        position = six_dot_position(jis) if jis else None
        if position is None:
            continue  # outside the reader's character set
        route = six_dot_route(cells, rows)
        if route is None:
            unreadable.append((key, "its cells do not start a kanji"))
            continue
        placed.append((position, key, route))
    pairs = sorted({(k, SIX_DOT_CLASS[s - 1]) for _, _, (k, s, _) in placed})
    row_of = {pair: n + 1 for n, pair in enumerate(pairs)}
    if len(row_of) * 63 + 62 > 0xFFFF:
        raise ValueError("six-dot kanji: %d rows do not fit 16-bit codes" % len(row_of))
    second = [0] * SECOND_CELLS
    for (k, s), n in row_of.items():
        second[k * 63 + s] = n
    codes = [0] * SIX_DOT_KANJI
    owner = {}
    for position, key, (k, s, t) in sorted(placed):
        value = row_of[(k, SIX_DOT_CLASS[s - 1])] * 63 + SIX_DOT_CLASS[t - 1]
        if value in owner:
            unreadable.append((key, "the same cells as %s" % owner[value]))
            continue
        owner[value] = key
        codes[position] = value
    data = struct.pack("<%dH" % SIX_DOT_KANJI, *codes) + struct.pack("<%dH" % SECOND_CELLS, *second)
    return data, unreadable


def ostrel6(kana_path, rokuten_path):
    """ostrel6.dat. The kanji that cannot be read back (six_dot_tables names
    them; the generator's tests check which they are) keep their six-dot
    cells in 6tenu.dat all the same."""
    rows = state_rows(kana_path, rokuten.read_signs(rokuten_path))
    kanji, _ = six_dot_tables(rokuten_path, rows)
    return kanji + b"".join(b"".join(row) for row in rows)


def eight_dot_position(jis):
    """The place (counted from 1) of a kanji in the eight-dot code list:
    282-3246 JIS level 1, 3247-6634 level 2; None for any other code."""
    row, cell = jis >> 8, jis & 0xFF
    if not 0x21 <= cell <= 0x7E:
        return None
    if 0x3021 <= jis <= 0x4F53:
        return 282 + (row - 0x30) * 94 + (cell - 0x21)
    if 0x5021 <= jis <= 0x7424:
        return 3247 + (row - 0x50) * 94 + (cell - 0x21)
    return None


def eight_dot_value(cells):
    """The code the cells of a kanji form (dots 1-6 of each cell)."""
    c = [p & 0x3F for p in cells]
    if len(c) == 1:
        return c[0]
    if len(c) == 2:
        return c[0] * 63 + c[1]
    return c[1] * 63 + c[2] + c[0] * 3969


def ostrel8(kantenji_path):
    if not os.path.exists(kantenji_path):
        raise OSError("%s is missing (Debian package liblouis-data)" % kantenji_path)
    values = [0] * EIGHT_DOT_KANJI
    for line in gf.kantenji_lines(kantenji_path):
        char, glyphs = line.split(" ", 1)
        if not gf.is_kanji(char):
            continue
        jis = gf.jis_of(char)
        n = eight_dot_position(jis) if jis else None
        cells = [ord(g) - 0x2800 for g in glyphs]
        if n is None or values[n - 1] or not 1 <= len(cells) <= 3:
            continue
        values[n - 1] = eight_dot_value(cells)
    return struct.pack("<%dI" % EIGHT_DOT_KANJI, *values)


def pattern(dots):
    return mk.pattern(dots)


def ujbcc(path):
    out = bytearray()
    for number, line in lines(path):
        parts = line.split()
        char = parts[0].encode("cp932")
        cells = bytes(cell_code(pattern(d)) for d in parts[1:])
        if len(char) != 2 or len(cells) > 15:
            raise bs.SourceError("%s:%d: a record is one double-byte character and up to 15 cells"
                                 % (path, number))
        out += char + b"\0\0" + cells.ljust(16, b"\0")
    if len(out) > 20 * UJBCC_RECORDS:
        raise bs.SourceError("%s: more than %d records" % (path, UJBCC_RECORDS))
    # Unused records hold a cell string no input can match.
    return bytes(out) + (b"\0\0\0\0" + b"\x01" + b"\0" * 15) * (UJBCC_RECORDS - len(out) // 20)


def grade2(sections):
    """The seven sections of (key, word) pairs as 2to1.dic lays them out."""
    if len(sections) != GRADE2_SECTIONS:
        raise ValueError("2to1.dic has %d sections" % GRADE2_SECTIONS)
    out = bytearray()
    for records in sections:
        if not records or len(records) > 0xFFFF:
            raise ValueError("a 2to1.dic section holds 1 to 65535 records")
        out += struct.pack("<HH12x", 0, len(records))
        for key, word in records:
            key, word = key.encode("ascii"), word.encode("ascii")
            if len(key) > 11 or len(word) > 19:
                raise ValueError("2to1.dic: key %r or word %r too long" % (key, word))
            out += key.ljust(12, b"\0") + word.ljust(20, b"\0")
    return bytes(out)


def word_list(words, entries):
    """Half-width katakana words (Shift-JIS) in sections by first kana. A
    word is found by the first record of its section that is a prefix of
    it, so longer records come first."""
    header_size = 4 * entries
    body = bytearray()
    offsets = []
    for c in range(0xB1, 0xB1 + entries):
        offsets.append(header_size + len(body))
        for w in sorted((x for x in words if x[0] == c), key=lambda x: (-len(x), x)):
            body += w + b"\0"
    return struct.pack("<%dI" % entries, *offsets) + bytes(body)


def main(argv):
    if len(argv) != 8:
        print(__doc__, file=sys.stderr)
        return 2
    kana_path, data_dir, out_dir, kantenji, grade2_table, ipadic, rokuten_table = argv[1:]
    try:
        katakana_words, no_particle_words = make_word_lists.word_lists(ipadic)
        nabcc = bs.read_nabcc(os.path.join(HERE, "..", "braille", "nabcc.txt"))
        files = {
            "ostrel6.dat": ostrel6(kana_path, rokuten_table),
            "ostrel8.dat": ostrel8(kantenji),
            "ujbcc.dat": ujbcc(os.path.join(data_dir, "ujbcc.txt")),
            "2to1.dic": grade2(make_grade2.sections(grade2_table, nabcc)),
            "KATA.dic": word_list(katakana_words, 46),
            "nojoshi.dic": word_list(no_particle_words, 45),
        }
    except (bs.SourceError, rokuten.TableError, OSError, ValueError, UnicodeError) as err:
        print("make_durvin_tables: %s" % err, file=sys.stderr)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    for name, data in files.items():
        write_file(os.path.join(out_dir, name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
