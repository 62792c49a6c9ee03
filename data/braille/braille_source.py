"""Reader of the readable braille sources (kana_braille.txt, nabcc.txt).

Every generator of braille tables imports this module, so that the tables of
both directions (characters to cells, cells to characters) are read from the
same lines with the same checks.

A source line holds: the characters, the dots of each cell (digits 1-6, "0"
for the blank cell, cells separated by blanks), the same cells as braille
glyphs (U+2800 + pattern), and a free comment. "U+XXXX" in the first column
names a character that cannot stand there. "#" starts a comment line and
"[name]" a section.
"""

import re
from dataclasses import dataclass

TABLE_ENTRIES = 1005      # entries of tf.dat and btf.dat, 3 bytes each
ENTRY_SIZE = 3
VOICED_BASE = 360         # entry of c + "ﾞ" is 360 + c
SEMI_VOICED_BASE = 680    # entry of c + "ﾟ" is 680 + c
VOICED_MARK = 0xDE
SEMI_VOICED_MARK = 0xDF
SMALL_VOWELS = range(0xA7, 0xAC)     # ｧ-ｫ: entry p + 40 * (s - 163)
SMALL_Y = range(0xAC, 0xAF)          # ｬ-ｮ: entry p + 40 * (s - 171)
BASE_KANA = range(0xB1, 0xDE)        # ｱ-ﾝ: the kana that marks and small kana follow
# Codes the converter always reads through their own entry; a combination
# must never land on one of them.
PLAIN_CODES = set(range(0x20, 0x7F)) | set(range(0xA1, 0xDE))


class SourceError(Exception):
    """A line of a source that cannot be used; the message names file and line."""


@dataclass(frozen=True)
class Entry:
    text: str            # the characters as written in the source
    code: bytes          # the same characters in code page 932
    cells: tuple         # six-dot patterns, 0 for the blank cell
    section: str
    comment: str
    where: str           # "file:line"

    @property
    def glyphs(self):
        return "".join(chr(0x2800 + p) for p in self.cells)


def _pattern(dots, where):
    if dots == "0":
        return 0
    if not re.fullmatch(r"[1-6]+", dots) or len(set(dots)) != len(dots):
        raise SourceError("%s: bad dot numbers %r" % (where, dots))
    p = 0
    for d in dots:
        p |= 1 << (int(d) - 1)
    return p


def _characters(token, where):
    if re.fullmatch(r"U\+[0-9A-Fa-f]{4}", token):
        return chr(int(token[2:], 16))
    return token


def read_source(path):
    """All entries of one source file, in order. Raises SourceError."""
    entries = []
    section = ""
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            where = "%s:%d" % (path, number)
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            m = re.fullmatch(r"\[([\w-]+)\]", line)
            if m:
                section = m.group(1)
                continue
            fields = line.split()
            text = _characters(fields[0], where)
            cells = []
            rest = fields[1:]
            while rest and re.fullmatch(r"[0-6]+", rest[0]):
                cells.append(_pattern(rest.pop(0), where))
            if not cells or not rest:
                raise SourceError("%s: expected characters, dots and braille" % where)
            glyphs = rest.pop(0)
            if glyphs != "".join(chr(0x2800 + p) for p in cells):
                raise SourceError("%s: braille %s does not match the dots" % (where, glyphs))
            try:
                code = text.encode("cp932")
            except UnicodeEncodeError:
                raise SourceError("%s: %r has no code page 932 form" % (where, text))
            entries.append(Entry(text, code, tuple(cells), section,
                                 " ".join(rest), where))
    return entries


def entry_number(code):
    """The table entry of a character or character combination.

    One character: its code. A kana with "ﾞ" or "ﾟ": 360 or 680 plus the
    kana. A kana (plain, voiced or semi-voiced) followed by a small kana:
    its entry plus 40 * (s - 171) for ｬ-ｮ and plus 40 * (s - 163) for ｧ-ｫ.
    """
    if len(code) == 1:
        return code[0]
    if code[0] not in BASE_KANA:
        raise ValueError("a combination must start with a kana")
    number = code[0]
    rest = code[1:]
    if rest[0] in (VOICED_MARK, SEMI_VOICED_MARK):
        number += VOICED_BASE if rest[0] == VOICED_MARK else SEMI_VOICED_BASE
        rest = rest[1:]
    if len(rest) > 1:
        raise ValueError("too many characters")
    if rest:
        s = rest[0]
        if s in SMALL_Y:
            number += 40 * (s - 171)
        elif s in SMALL_VOWELS:
            number += 40 * (s - 163)
        else:
            raise ValueError("a kana combines only with a mark or a small kana")
    return number


def number_entries(entries):
    """Maps table entry numbers to entries, checking that the table can hold
    them: every entry fits, no number is used twice, and no combination falls
    on a number that a single character uses or that the converter reads as
    a character of its own. Raises SourceError."""
    by_number = {}
    for e in entries:
        try:
            n = entry_number(e.code)
        except ValueError as err:
            raise SourceError("%s: %s: %s" % (e.where, e.text, err))
        if n >= TABLE_ENTRIES:
            raise SourceError("%s: %s would be entry %d, past the last entry %d"
                              % (e.where, e.text, n, TABLE_ENTRIES - 1))
        if len(e.cells) > ENTRY_SIZE:
            raise SourceError("%s: %s has more than %d cells" % (e.where, e.text, ENTRY_SIZE))
        if n in by_number:
            other = by_number[n]
            raise SourceError("%s: %s falls on entry %d, which %s (%s) already uses"
                              % (e.where, e.text, n, other.text, other.where))
        by_number[n] = e
    for n, e in by_number.items():
        if len(e.code) > 1 and n in PLAIN_CODES:
            raise SourceError("%s: the combination %s falls on entry %d of the single "
                              "character %r" % (e.where, e.text, n, bytes([n]).decode("cp932")))
    return by_number


def read_nabcc(path):
    """The 64 NABCC characters: byte i is the character of pattern i + 1 and
    byte 63 the blank. Raises SourceError unless every cell appears once."""
    table = [None] * 64
    for e in read_source(path):
        if len(e.cells) != 1 or len(e.code) != 1:
            raise SourceError("%s: one character and one cell per line" % e.where)
        index = (e.cells[0] - 1) % 64     # the blank cell goes to byte 63
        if table[index] is not None:
            raise SourceError("%s: cell %s appears twice" % (e.where, e.glyphs))
        table[index] = e.code[0]
    missing = [i for i, c in enumerate(table) if c is None]
    if missing:
        raise SourceError("%s: no character for %d cells" % (path, len(missing)))
    return bytes(table)
