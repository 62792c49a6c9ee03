#!/usr/bin/env python3
"""Writes the line tables of the kana-to-braille library into the staged
program folder:

  kigou.txt  symbols of six-dot kanji braille, from kigou.src
  6tenu.dat  six-dot kanji braille, from the six-dot kanji table of liblouis
             (ja-rokutenkanji.utb, here): a kanji numeral's line holds only
             its digit cell, since the engine writes dot 5 and the number sign
             once before a run of them
  8tenu.dat  eight-dot kanji braille: the symbols of kigou.src (eight-dot
             text writes them in the same six dots), then the kanji and the
             other symbols of the kantenji table of liblouis when it is
             installed
  bzen.dat   the display's cell strings of the JIS X 0208 characters (7614
             entries of up to 6 cells): the display writes kanji in six-dot
             kanji braille, so these are the symbols of kigou.src, the kanji
             of the six-dot table with their numerals whole, and the table's
             other symbols; the kana-to-braille library only needs to find it
             and reads its first 7314 bytes

Usage: gen_fensil_tables.py KIGOU_SOURCE KANTENJI_TABLE ROKUTEN_TABLE OUTPUT_DIR

Generated files; do not edit them. Output is byte-identical from run to run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rokuten  # noqa: E402

BOM = b"\xff\xfe"
BZEN_ENTRIES = 7614
CRLF = "\r\n"

# liblouis numbers the eight dots of a kantenji cell with the six-dot cell one
# row down: its dots 2, 3, 7, 5, 6, 8 are our dots 1-6, its top row (1, 4)
# marks the first and last cell of a kanji, our dots 7 and 8.
LOUIS_TO_BIT = {"2": 0, "3": 1, "7": 2, "5": 3, "6": 4, "8": 5, "1": 6, "4": 7}


def utf16(lines):
    return BOM + "".join(line + CRLF for line in lines).encode("utf-16-le")


def glyphs_of(dots):
    out = ""
    for cell in dots.split("-"):
        pattern = 0
        for d in cell:
            if d not in "123456":
                raise ValueError("bad dot %r" % d)
            pattern |= 1 << (int(d) - 1)
        out += chr(0x2800 + pattern)
    return out


def symbol_lines(source):
    lines = []
    for number, raw in enumerate(open(source, encoding="utf-8"), 1):
        raw = raw.rstrip("\n")
        if not raw or raw.startswith("#"):
            continue
        fields = raw.split("\t")
        key, dots, glyphs = fields[0], fields[1], fields[2]
        if glyphs_of(dots) != glyphs:
            sys.exit("%s:%d: glyphs %s do not match dots %s" % (source, number, glyphs, dots))
        if len(key) == 1:
            lines.append(key + " " + glyphs)
        elif len(key) == 2:
            lines.append(key + " " + glyphs)
        else:
            sys.exit("%s:%d: a symbol is one or two characters" % (source, number))
    return lines


def is_narrowed(c):
    """Kana, full-width digits and letters and half-width katakana: the engine
    writes them from the kana table. The symbols among them (？ ・ ～ and the
    like) keep their own braille and need their lines here."""
    o = ord(c)
    return (0x3041 <= o <= 0x3096 or 0x30A1 <= o <= 0x30FA or 0x30FC <= o <= 0x30FE
            or 0xFF10 <= o <= 0xFF19 or 0xFF21 <= o <= 0xFF3A or 0xFF41 <= o <= 0xFF5A
            or 0xFF61 <= o <= 0xFF9F)


def is_kanji(c):
    return 0x4E00 <= ord(c) <= 0xFAFF


def kantenji_lines(table):
    lines, seen = [], set()
    try:
        text = open(table, encoding="utf-8").read()
    except OSError:
        return lines
    for raw in text.splitlines():
        fields = raw.split()
        if len(fields) < 3 or fields[0] not in ("sign", "punctuation"):
            continue
        key, dots = fields[1], fields[2]
        if len(key) != 1 or key in seen or ord(key) < 0x2000:
            continue
        if is_narrowed(key):
            continue  # kana, letters and digits go through the kana table
        cells = []
        for cell in dots.split("-"):
            if cell == "0":
                continue  # blanks: the engine writes its own
            pattern = 0
            for d in cell:
                pattern |= 1 << LOUIS_TO_BIT[d]
            cells.append(pattern)
        if not cells:
            continue
        if is_kanji(key):
            # The engine frames a kanji itself; keep only rows that agree.
            framed = all(bool(p & 0x40) == (i == 0) and bool(p & 0x80) == (i == len(cells) - 1)
                         for i, p in enumerate(cells))
            if not framed:
                continue
        seen.add(key)
        lines.append(key + " " + "".join(chr(0x2800 + p) for p in cells))
    return lines


def jis_of(char):
    """The JIS X 0208 code of a character, or None when Shift-JIS has none."""
    try:
        b = char.encode("cp932")
    except UnicodeEncodeError:
        return None
    if len(b) != 2:
        return None
    s1, s2 = b
    if s1 >= 0xE0:
        s1 -= 0x40
    j1 = (s1 - 0x81) * 2 + 0x21
    if s2 >= 0x9F:
        return (j1 + 1) << 8 | (s2 - 0x7E)
    return j1 << 8 | (s2 - (0x20 if s2 >= 0x80 else 0x1F))


def bzen_entry(jis):
    """The bzen.dat entry of a JIS code, as the display's line builder reads
    it, or None for codes it has no entry for."""
    row, cell = jis >> 8, jis & 0xFF
    if 0x2122 <= jis <= 0x2D7C and 0x22 <= cell <= 0x7E:
        return (row - 0x21) * 94 + (cell - 0x22)
    if 0x3021 <= jis <= 0x4F53 and 0x21 <= cell <= 0x7E:
        return 1219 + (row - 0x30) * 94 + (cell - 0x21)
    if 0x5021 <= jis <= 0x7424 and 0x21 <= cell <= 0x7E:
        return 4184 + (row - 0x50) * 94 + (cell - 0x21)
    return None


def bzen_table(entries):
    """Each character's cells as display dot patterns (dots 1-8 in bits 0-7,
    the blank 0x40), from (character, patterns) pairs; the first pair of a
    character counts."""
    table = bytearray(BZEN_ENTRIES * 6)
    filled = set()
    for char, cells in entries:
        jis = jis_of(char)
        index = bzen_entry(jis) if jis else None
        if index is None or index in filled or index >= BZEN_ENTRIES or not 1 <= len(cells) <= 6:
            continue
        filled.add(index)
        table[index * 6:index * 6 + len(cells)] = bytes(p or 0x40 for p in cells)
    return bytes(table)


def glyphs(cells):
    return "".join(chr(0x2800 + p) for p in cells)


def six_dot_kanji_lines(kanji, signs):
    """6tenu.dat: each kanji with its cells; the numerals 一-十 with their
    digit cell alone; the numeral zero 〇, which starts no run, whole."""
    lines = []
    for key, cells in kanji.items():
        digit = rokuten.numeral_digit(key, cells)
        lines.append(key + " " + glyphs([digit] if digit is not None else cells))
    for key, cells in signs:
        if key == "〇" and 0 not in cells:
            lines.append(key + " " + glyphs(cells))
            break
    return lines


def is_display_symbol(c):
    """A character the display draws from bzen.dat other than a kanji: not
    kana, letters or digits, which it writes from its kana table."""
    return not is_narrowed(c) and not rokuten.is_kanji(c) and ord(c) >= 0x2000


def display_entries(symbols, kanji, signs):
    """bzen.dat's characters in order of precedence: the symbols of kigou.src,
    the kanji, then the six-dot table's own symbols."""
    entries = []
    for line in symbols:
        key, cells = line.split(" ", 1)
        if len(key) == 1:
            entries.append((key, [ord(g) - 0x2800 for g in cells]))
    entries += list(kanji.items())
    entries += [(key, cells) for key, cells in signs if is_display_symbol(key)]
    return entries


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    kigou_src, kantenji, rokuten_table, out_dir = sys.argv[1:]
    try:
        kanji = rokuten.read_kanji(rokuten_table)
        signs = rokuten.read_signs(rokuten_table)
    except (OSError, rokuten.TableError) as err:
        sys.exit("gen_fensil_tables: %s" % err)
    symbols = symbol_lines(kigou_src)
    one_char = [line for line in symbols if line.index(" ") == 1]
    mine = {line[0] for line in one_char}
    eight_dot = kantenji_lines(kantenji)
    os.makedirs(out_dir, exist_ok=True)
    with open(out_dir + "/kigou.txt", "wb") as f:
        f.write(utf16(symbols))
    with open(out_dir + "/6tenu.dat", "wb") as f:
        f.write(utf16(six_dot_kanji_lines(kanji, signs)))
    with open(out_dir + "/8tenu.dat", "wb") as f:
        f.write(utf16(one_char + [line for line in eight_dot if line[0] not in mine]))
    with open(out_dir + "/bzen.dat", "wb") as f:
        f.write(bzen_table(display_entries(symbols, kanji, signs)))


if __name__ == "__main__":
    main()
