#!/usr/bin/env python3
"""Writes KAN.dat, the cell-to-kana table, from the kana braille source.

KAN.dat holds 12 tables, one for each conversion state 0-11, of 63 entries
(dot patterns 1-63) of 4 bytes: a NUL-terminated string of up to 3 bytes.

  table 0    kana of one cell; for an indicator cell, the state it starts
             (a byte below 0x20); for a cell without a kana, the cell itself
  table 1    digits
  table 4    Latin letters (and the symbols of Latin text with a cell of
             their own), table 5 capitals
  tables 2, 3, 6-11   the kana that follow each indicator cell

It is read from the same lines as tf.dat, so that a kana written as cells by
the one table is read back by the other.

Usage: make_kana_table.py KANA_SOURCE OUTPUT_DIR
Fails (exit status 1, the reason on stderr) when the source cannot be read
back: two kana on the same cell after the same indicator, an indicator
without a state, or a kana longer than an entry.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import braille_source as bs  # noqa: E402
from make_braille_tables import cell_code, write_file  # noqa: E402

TABLES = 12
ENTRIES = 63
ENTRY_SIZE = 4

DIGITS_STATE = 1
LATIN_STATE = 4
CAPITALS_STATE = 5


def pattern(dots):
    p = 0
    for d in dots:
        p |= 1 << (int(d) - 1)
    return p


NUMBER_SIGN = pattern("3456")
LETTER_SIGN = pattern("56")
QUOTE_OPEN = pattern("236")   # the conversion recognises this cell itself

# The state that each indicator cell starts: the kana after it are read
# from the table of that state.
INDICATOR_STATES = {
    pattern("5"): 2,      # voiced
    pattern("6"): 3,      # semi-voiced, small kana
    pattern("4"): 6,      # contracted sounds, special sounds with ェ ィ
    pattern("26"): 7,     # special sounds: w-, kw-, ts-, f-; also "?"
    pattern("45"): 8,     # voiced contracted sounds
    pattern("46"): 9,     # semi-voiced contracted sounds; テュ フュ フョ
    pattern("256"): 10,   # voiced special sounds; also "。"
    pattern("456"): 11,   # voiced ヴュ ヴョ デュ
}

# Marks whose cell is an indicator or a sign: the conversion writes them
# itself when the cell stands before a blank, so they need no entry.
MARKS_AT_A_BLANK = {"｡": pattern("256"), "･": pattern("5"), "､": pattern("56")}

NON_KANA_SECTIONS = {"digits", "latin", "ascii-punctuation"}

# ASCII marks that Japanese text writes with the same cell: read back in kana.
KANA_TEXT_MARKS = {"!"}

# Cells that the converter writes for a character by a rule rather than by the
# character's own line, so that they read back: dot 3 inside a number is the
# digit separator ","; dots 2-3-6 after Latin letters is the question mark.
DIGIT_SEPARATOR = pattern("3")
LATIN_QUESTION = pattern("236")


class Tables:
    def __init__(self):
        self.entries = [[None] * ENTRIES for _ in range(TABLES)]
        self.owner = [[None] * ENTRIES for _ in range(TABLES)]

    def put(self, table, p, data, entry, clash_ok=False):
        if len(data) > ENTRY_SIZE - 1:
            raise bs.SourceError("%s: %s is longer than %d bytes" % (entry.where, entry.text, ENTRY_SIZE - 1))
        old = self.entries[table][p - 1]
        if old is not None and old != data:
            if clash_ok:
                return False
            other = self.owner[table][p - 1]
            raise bs.SourceError("%s: %s and %s (%s) read back from the same cell %s in state %d"
                                 % (entry.where, entry.text, other.text, other.where,
                                    chr(0x2800 + p), table))
        self.entries[table][p - 1] = data
        self.owner[table][p - 1] = entry
        return True

    def bytes(self):
        out = bytearray()
        for table in self.entries:
            for data in table:
                out += (data or b"").ljust(ENTRY_SIZE, b"\0")
        return bytes(out)


def build_kana_table(entries):
    t = Tables()
    sign = bs.Entry("(sign)", b"", (), "", "", "built in")
    t.put(0, NUMBER_SIGN, bytes([DIGITS_STATE]), sign)
    t.put(0, LETTER_SIGN, bytes([LATIN_STATE]), sign)
    for p, state in INDICATOR_STATES.items():
        t.put(0, p, bytes([state]), sign)

    shared = {}   # cells that more than one kana of one cell use
    for e in entries:
        if 0 in e.cells:
            continue
        if e.section in NON_KANA_SECTIONS and e.text not in KANA_TEXT_MARKS:
            continue
        if len(e.cells) == 1:
            p = e.cells[0]
            if MARKS_AT_A_BLANK.get(e.text) == p:
                continue
            shared.setdefault(p, []).append(e)
        elif len(e.cells) == 2:
            state = INDICATOR_STATES.get(e.cells[0])
            if state is None:
                raise bs.SourceError("%s: %s begins with %s, which starts no kana state"
                                     % (e.where, e.text, e.glyphs[0]))
            t.put(state, e.cells[1], e.code, e)
        else:
            raise bs.SourceError("%s: %s: a kana of more than two cells cannot be read back"
                                 % (e.where, e.text))
    for p, users in shared.items():
        if p in INDICATOR_STATES or p in (NUMBER_SIGN, LETTER_SIGN, QUOTE_OPEN):
            raise bs.SourceError("%s: %s has the cell of an indicator" % (users[0].where, users[0].text))
        # Kana marks that share a cell (the opening and closing bracket) keep
        # the cell: the conversion tells them apart by what is open.
        data = users[0].code if len(users) == 1 else bytes([cell_code(p)])
        t.put(0, p, data, users[0])

    for e in entries:
        if len(e.cells) != 1 or e.cells[0] == 0:
            continue
        p = e.cells[0]
        if e.section == "digits":
            t.put(DIGITS_STATE, p, e.code, e)
        elif e.section == "latin":
            t.put(CAPITALS_STATE if e.text.isupper() else LATIN_STATE, p, e.code, e)
    t.put(DIGITS_STATE, DIGIT_SEPARATOR, b",", sign)
    t.put(LATIN_STATE, LATIN_QUESTION, b"?", sign)
    # Symbols of Latin text fill the letter table where no letter stands.
    for e in entries:
        if e.section == "ascii-punctuation" and len(e.cells) == 1 and e.cells[0]:
            t.put(LATIN_STATE, e.cells[0], e.code, e, clash_ok=True)

    # A cell that means nothing in kana stands for itself, except the
    # opening sign of a foreign quotation, which the conversion acts on.
    for p in range(1, ENTRIES + 1):
        if t.entries[0][p - 1] is None and p != QUOTE_OPEN:
            t.entries[0][p - 1] = bytes([cell_code(p)])
    return t.bytes()


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    kana_path, out_dir = argv[1:]
    try:
        table = build_kana_table(bs.read_source(kana_path))
    except (bs.SourceError, OSError) as err:
        print("make_kana_table: %s" % err, file=sys.stderr)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    write_file(os.path.join(out_dir, "KAN.dat"), table)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
