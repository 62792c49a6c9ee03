#!/usr/bin/env python3
"""Writes the line tables of the kana-to-braille library into the staged
program folder: kigou.txt (symbols, from kigou.src), 6tenu.dat (six-dot kanji
braille: no source, so only the byte-order mark), 8tenu.dat (eight-dot kanji
braille, from the kantenji table of liblouis when it is installed) and
bzen.dat (the display's cell strings of the JIS X 0208 characters, 7614
entries of up to 6 cells, from the same lines as 8tenu.dat; the
kana-to-braille library only needs to find it and reads its first 7314
bytes).

Generated files; do not edit them. Output is byte-identical from run to run.
"""
import sys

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


def bzen_table(lines):
    """Each character's cells as display dot patterns (dots 1-8 in bits
    0-7), as the eight-dot lines give them; the first line of a character
    counts."""
    table = bytearray(BZEN_ENTRIES * 6)
    filled = set()
    for line in lines:
        char, glyphs = line.split(" ", 1)
        jis = jis_of(char)
        index = bzen_entry(jis) if jis else None
        cells = bytes(ord(g) - 0x2800 for g in glyphs)
        if index is None or index in filled or index >= BZEN_ENTRIES or len(cells) > 6:
            continue
        filled.add(index)
        table[index * 6:index * 6 + len(cells)] = cells
    return bytes(table)


def main():
    kigou_src, kantenji, out_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(out_dir + "/kigou.txt", "wb") as f:
        f.write(utf16(symbol_lines(kigou_src)))
    with open(out_dir + "/6tenu.dat", "wb") as f:
        f.write(utf16([]))
    eight_dot = kantenji_lines(kantenji)
    with open(out_dir + "/8tenu.dat", "wb") as f:
        f.write(utf16(eight_dot))
    with open(out_dir + "/bzen.dat", "wb") as f:
        f.write(bzen_table(eight_dot))


if __name__ == "__main__":
    main()
