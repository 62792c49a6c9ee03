#!/usr/bin/env python3
"""Writes the data files of the braille-to-kana library.

  ostrel6.dat  six-dot kanji code list, second-cell table and the state
               table of the cells (rows 0-11 read from the kana braille
               source, the same facts as KAN.dat)
  ostrel8.dat  eight-dot kanji code list
  ujbcc.dat    UJBCC records, from ujbcc.txt
  2to1.dic     English grade 2 dictionary, from grade2.txt
  KATA.dic, nojoshi.dic   kana word lists, from kata_words.txt and
               nojoshi_words.txt

The kanji code lists of six-dot and eight-dot kanji braille have no readable
source yet: they are written empty (no cells form a kanji).

Usage: make_durvin_tables.py KANA_SOURCE DATA_DIR OUTPUT_DIR
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "braille"))
import braille_source as bs  # noqa: E402
import make_kana_table as mk  # noqa: E402
from make_braille_tables import cell_code, write_file  # noqa: E402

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


def grade2(path):
    sections = [[] for _ in range(GRADE2_SECTIONS)]
    for number, line in lines(path):
        section, key, word = line.split(None, 2)
        key, word = key.encode("ascii"), word.encode("ascii")
        if len(key) > 11 or len(word) > 19:
            raise bs.SourceError("%s:%d: key or word too long" % (path, number))
        sections[int(section)].append(key.ljust(12, b"\0") + word.ljust(20, b"\0"))
    out = bytearray()
    for records in sections:
        if not records:
            records = [b"\0" * 32]
        out += struct.pack("<HH12x", 0, len(records)) + b"".join(records)
    return bytes(out)


def word_list(path, entries):
    words = [line.strip().encode("cp932") for _, line in lines(path)]
    header_size = 4 * entries
    body = bytearray()
    offsets = []
    for c in range(0xB1, 0xB1 + entries):
        offsets.append(header_size + len(body))
        for w in sorted(x for x in words if x[0] == c):
            body += w + b"\0"
    return struct.pack("<%dI" % entries, *offsets) + bytes(body)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    kana_path, data_dir, out_dir = argv[1:]
    try:
        files = {
            "ostrel6.dat": ostrel6(kana_path),
            "ostrel8.dat": b"\0" * (4 * EIGHT_DOT_KANJI),
            "ujbcc.dat": ujbcc(os.path.join(data_dir, "ujbcc.txt")),
            "2to1.dic": grade2(os.path.join(data_dir, "grade2.txt")),
            "KATA.dic": word_list(os.path.join(data_dir, "kata_words.txt"), 46),
            "nojoshi.dic": word_list(os.path.join(data_dir, "nojoshi_words.txt"), 45),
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
