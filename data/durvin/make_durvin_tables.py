#!/usr/bin/env python3
"""Writes the data files of the braille-to-kana library.

  ostrel6.dat  six-dot kanji code list, second-cell table and the state
               table of the cells (rows 0-11 read from the kana braille
               source, the same facts as KAN.dat)
  ostrel8.dat  eight-dot kanji code list, from the kantenji table of
               liblouis (the same lines as Fensil's 8tenu.dat)
  ujbcc.dat    UJBCC records, from ujbcc.txt
  2to1.dic     English grade 2 dictionary, from the US grade 2 table of
               liblouis (make_grade2.py)
  KATA.dic, nojoshi.dic   kana word lists, from the dictionary sources of
               mecab-ipadic (make_word_lists.py)

The six-dot kanji code list has no readable source: it is written empty (no
cells form a kanji). Generated files; do not edit them.

Usage: make_durvin_tables.py KANA_SOURCE DATA_DIR OUTPUT_DIR KANTENJI_TABLE
                             GRADE2_TABLE IPADIC_DIR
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


def state_table(kana_path):
    table = mk.build_kana_table(bs.read_source(kana_path))
    rows = []
    for r in range(STATE_ROWS):
        row = bytearray()
        for c in range(STATE_COLUMNS):
            entry = b"\0" * 4
            if r < mk.TABLES and c < mk.ENTRIES:
                entry = table[(r * mk.ENTRIES + c) * 4:(r * mk.ENTRIES + c + 1) * 4]
                # A cell without a meaning gives nothing here, not itself.
                if r == 0 and entry[0] == cell_code(c + 1) and entry[1] == 0:
                    entry = b"\0" * 4
            row += entry
        rows.append(bytes(row))
    return b"".join(rows)


def ostrel6(kana_path):
    return b"\0" * (2 * SIX_DOT_KANJI + 2 * SECOND_CELLS) + state_table(kana_path)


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
    if len(argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    kana_path, data_dir, out_dir, kantenji, grade2_table, ipadic = argv[1:]
    try:
        katakana_words, no_particle_words = make_word_lists.word_lists(ipadic)
        nabcc = bs.read_nabcc(os.path.join(HERE, "..", "braille", "nabcc.txt"))
        files = {
            "ostrel6.dat": ostrel6(kana_path),
            "ostrel8.dat": ostrel8(kantenji),
            "ujbcc.dat": ujbcc(os.path.join(data_dir, "ujbcc.txt")),
            "2to1.dic": grade2(make_grade2.sections(grade2_table, nabcc)),
            "KATA.dic": word_list(katakana_words, 46),
            "nojoshi.dic": word_list(no_particle_words, 45),
        }
    except (bs.SourceError, OSError, ValueError, UnicodeError) as err:
        print("make_durvin_tables: %s" % err, file=sys.stderr)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    for name, data in files.items():
        write_file(os.path.join(out_dir, name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
