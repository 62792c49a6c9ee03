#!/usr/bin/env python3
"""Writes the line tables of the kana-to-braille library into the staged
program folder: kigou.txt (symbols, from kigou.src), 6tenu.dat (six-dot kanji
braille: no source, so only the byte-order mark), 8tenu.dat (eight-dot kanji
braille, from the kantenji table of liblouis when it is installed) and
bzen.dat (the display's kanji cell strings, 7614 entries of 6 cells, not yet
filled; the library only needs to find it and reads its first 7314 bytes).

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


def main():
    kigou_src, kantenji, out_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(out_dir + "/kigou.txt", "wb") as f:
        f.write(utf16(symbol_lines(kigou_src)))
    with open(out_dir + "/6tenu.dat", "wb") as f:
        f.write(utf16([]))
    with open(out_dir + "/8tenu.dat", "wb") as f:
        f.write(utf16(kantenji_lines(kantenji)))
    with open(out_dir + "/bzen.dat", "wb") as f:
        f.write(bytes(BZEN_ENTRIES * 6))


if __name__ == "__main__":
    main()
