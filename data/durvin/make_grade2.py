#!/usr/bin/env python3
"""The English grade 2 back-translation dictionary (2to1.dic) from the US
grade 2 table of liblouis (en-us-g2.ctb, Debian liblouis-data, LGPL-2.1 or
later; see LICENSE-2to1.txt).

Each rule of the table that writes a word or a letter group with fewer or
other cells becomes a record: the key is the NABCC text of its cells in the
lower-case form the engine compares (letters and [\\]^ raised by 0x20), the
word is the print text. The sections, in file order:

  0  the six short-form words written together, in the order of "!&()=a"
     (largesign rules)
  1  one-cell contractions that mean something else at the start of a word
     (begword rules of one cell: be, con, dis, com)
  2  contractions inside a word (always, midword, midendword, endword,
     partword, syllable and the multi-letter largesign rules), only those
     whose cells are not plain letters; longer keys first, so that at one
     place the longest contraction wins
  3  one-cell wordsigns (word and lowword rules of one cell)
  4  whole words: word rules of several cells, and always rules whose
     cells are plain letters (the short forms brl, qk, tgr)
  5  whole words: sufword rules (words also read before a suffix)
  6  whole words: prfword rules (words also read after a prefix)

The first rule of a key counts; rules for capitalised words, words with an
apostrophe and rules that keep the letters ("=") give no record.
"""

import re
import sys

SHORT_FORMS = "!&()=a"
INSIDE = {"always", "midword", "midendword", "endword", "partword", "syllable", "largesign"}
WHOLE_WORD_SECTION = {"word": 4, "sufword": 5, "prfword": 6}
WORD = re.compile(r"^[a-z]+$")
DOTS = re.compile(r"^[1-6]+(-[1-6]+)*$")
MAX_KEY, MAX_WORD = 11, 19


def key_of(dots, nabcc):
    """The engine's text of the cells: NABCC, letters in lower case."""
    out = ""
    for cell in dots.split("-"):
        p = 0
        for d in cell:
            p |= 1 << (int(d) - 1)
        c = nabcc[p - 1]
        if 0x41 <= c <= 0x5E:
            c += 0x20
        out += chr(c)
    return out


def rules(path):
    """(opcode, word, dots) of every rule with print text and cells."""
    with open(path, encoding="utf-8") as f:
        for raw in f:
            fields = raw.split()
            if len(fields) < 3 or fields[0].startswith("#"):
                continue
            yield fields[0], fields[1], fields[2]


def sections(path, nabcc):
    try:
        table = list(rules(path))
    except OSError:
        raise OSError("%s is missing (Debian package liblouis-data)" % path)
    out = [[] for _ in range(7)]
    seen = [set() for _ in range(7)]

    def add(section, key, word):
        if key in seen[section] or len(key) > MAX_KEY or len(word) > MAX_WORD:
            return
        seen[section].add(key)
        out[section].append((key, word))

    short_forms = {}
    for opcode, word, dots in table:
        if not WORD.match(word) or not DOTS.match(dots):
            continue
        key = key_of(dots, nabcc)
        one_cell = "-" not in dots
        letters = WORD.match(key) is not None
        if opcode == "largesign" and one_cell:
            short_forms.setdefault(key, word)
        if opcode == "begword" and one_cell and not letters:
            add(1, key, word)
        if opcode in INSIDE and key != word and not letters and len(word) > 1:
            add(2, key, word)
        if opcode in ("word", "lowword", "sufword", "prfword") and one_cell:
            add(3, key, word)
        elif opcode in WHOLE_WORD_SECTION and key != word:
            add(WHOLE_WORD_SECTION[opcode], key, word)
        elif opcode == "always" and letters and key != word:
            # Short forms (brl, qk) stand for their word; inside other words
            # letters read as letters.
            add(4, key, word)
    for key in SHORT_FORMS:
        if key not in short_forms:
            raise ValueError("%s: no short form for %r" % (path, key))
        out[0].append((key, short_forms[key]))
    out[2].sort(key=lambda record: -len(record[0]))
    for number, records in enumerate(out):
        if not records:
            raise ValueError("%s: section %d of 2to1.dic would be empty" % (path, number))
    return out


if __name__ == "__main__":
    sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/braille")
    import braille_source as bs
    for n, records in enumerate(sections(sys.argv[1], bs.read_nabcc(sys.argv[2]))):
        for key, word in records:
            print(n, key, word)
