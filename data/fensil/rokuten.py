"""Reads the kanji of the six-dot kanji braille table (ja-rokutenkanji.utb,
liblouis) for the generators of 6tenu.dat, bzen.dat and Durvin's ostrel6.dat.

A kanji of the table is a lead cell and two reading cells (JIS level 1), or
the cell 2-3-5, a lead cell and two reading cells (level 2 and beyond); the
kanji numerals are the dot-5 cell, the number sign and the digit. The table
numbers dots as liblouis does, one row of a cell after the other (1-2-3 left,
4-5-6 right), in any order within a cell; 0 is the blank.
"""

KANJI_NUMERALS = "一二三四五六七八九十"

# The six kanji that JIS X 0208 added in 1990 are glyph variants of kanji of
# the table, which has no line for them; braille writes the kanji, not its
# glyph, so each is written as its common form (and reads back as it).
VARIANTS = {"堯": "尭", "槇": "槙", "遙": "遥", "瑤": "瑶", "凜": "凛", "熙": "煕"}
NUMERAL_LEAD = (0x10, 0x3C)  # dot 5, then the number sign 3-4-5-6
LEVEL2_LEAD = 0x16           # dots 2-3-5


class TableError(Exception):
    pass


def pattern(dots):
    """The six-dot pattern (dot n in bit n-1) of a liblouis dot list."""
    p = 0
    for d in dots:
        if d not in "123456":
            raise ValueError("dot %r is not one of 1-6" % d)
        p |= 1 << (int(d) - 1)
    return p


def is_kanji(c):
    o = ord(c)
    return 0x3400 <= o <= 0x4DBF or 0x4E00 <= o <= 0x9FFF or 0xF900 <= o <= 0xFAFF


def _char(field):
    """The character of a liblouis character field: itself, or a \\xHHHH escape."""
    if field.startswith("\\x") and len(field) > 2:
        return chr(int(field[2:], 16))
    return field


def read_signs(path):
    """Every (character, cells) of the table's sign and punctuation lines with
    a one-character key, in file order; cells are patterns, 0 the blank."""
    signs = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            fields = raw.split()
            if len(fields) < 3 or fields[0] not in ("sign", "punctuation"):
                continue
            key = _char(fields[1])
            if len(key) != 1:
                continue
            try:
                cells = [0 if c == "0" else pattern(c) for c in fields[2].split("-")]
            except ValueError as err:
                raise TableError("%s:%d: %s" % (path, number, err))
            signs.append((key, cells))
    return signs


def read_kanji(path):
    """The cells of each kanji of the table, first line of a kanji winning:
    {kanji: [patterns]}. A kanji line that is not a lead cell with two reading
    cells, 2-3-5 with three, or a numeral, stops the build."""
    kanji = {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, raw in enumerate(lines, 1):
        fields = raw.split()
        if len(fields) < 3 or fields[0] != "sign" or len(fields[1]) != 1 or not is_kanji(fields[1]):
            continue
        key = fields[1]
        try:
            cells = [pattern(c) for c in fields[2].split("-")]
        except ValueError as err:
            raise TableError("%s:%d: %s %s" % (path, number, key, err))
        shape_ok = (len(cells) == 3 or (len(cells) == 4 and cells[0] == LEVEL2_LEAD))
        if not shape_ok or 0 in cells:
            raise TableError("%s:%d: %s is not a lead cell with two reading cells" % (path, number, key))
        kanji.setdefault(key, cells)
    if not kanji:
        raise TableError("%s: no kanji" % path)
    for variant, common in VARIANTS.items():
        if variant not in kanji and common in kanji:
            kanji[variant] = kanji[common]
    return kanji


def numeral_digit(key, cells):
    """The digit cell of a kanji numeral written dot 5, number sign, digit;
    None for any other kanji."""
    if key in KANJI_NUMERALS and len(cells) == 3 and tuple(cells[:2]) == NUMERAL_LEAD:
        return cells[2]
    return None
