#!/usr/bin/env python3
"""Writes the key tables of braille typing from their readable sources.

  keyboard.txt -> dosvkey.dat, neckey.dat   (scan code of each key position)
  keymap.txt   -> OrgKMap.Dat              (the factory key map)
  roomaji.txt  -> roomaji.dat              (kana of romaji rows)

Usage: gen_keys.py SOURCE_DIR OUTPUT_DIR
Output is a pure function of the sources, so every build writes the same bytes.
"""
import os
import struct
import sys

KEY_POSITIONS = 69
KEY_FUNCTIONS = 30
KEYMAP_HEADER = bytes([0x1A, 0x01, 0x00, 0x1E])
ROMAJI_ROWS = 39
ROMAJI_VOWELS = 5
ENTRY_SIZE = 4


class SourceError(Exception):
    pass


def rows(path):
    """Yields (line number, fields) of the lines that are not comments."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            yield number, text.split()


def where(path, number):
    return "%s:%d" % (os.path.basename(path), number)


def read_keyboard(path):
    names, at, pc98 = [], [], []
    for number, fields in rows(path):
        if len(fields) < 4:
            raise SourceError("%s: expected position, key, AT code, PC-98 code" % where(path, number))
        if int(fields[0]) != len(names):
            raise SourceError("%s: positions must run 0, 1, 2, ..." % where(path, number))
        names.append(fields[1])
        for table, text in ((at, fields[2]), (pc98, fields[3])):
            code = int(text, 16)
            if not 0 <= code < 0x80:
                raise SourceError("%s: scan code %s outside 00-7F" % (where(path, number), text))
            table.append(code)
    if len(names) != KEY_POSITIONS:
        raise SourceError("%s: %d key positions, need %d" % (path, len(names), KEY_POSITIONS))
    for label, table in (("AT", at), ("PC-98", pc98)):
        if len(set(table)) != len(table):
            raise SourceError("%s: the %s scan codes are not all different" % (path, label))
    if len(set(names)) != len(names):
        raise SourceError("%s: key names are not all different" % path)
    return names, at, pc98


def read_keymap(path, names):
    position = {name: i for i, name in enumerate(names)}
    layouts = ([], [])
    for number, fields in rows(path):
        if int(fields[0]) != len(layouts[0]):
            raise SourceError("%s: functions must run 0, 1, 2, ..." % where(path, number))
        for layout, key in zip(layouts, fields[-2:]):
            if key not in position:
                raise SourceError("%s: unknown key %r" % (where(path, number), key))
            layout.append(position[key])
    for layout in layouts:
        if len(layout) != KEY_FUNCTIONS:
            raise SourceError("%s: %d functions, need %d" % (path, len(layout), KEY_FUNCTIONS))
        if len(set(layout)) != len(layout):
            raise SourceError("%s: a key serves two functions in one layout" % path)
    return layouts


def read_romaji(path):
    table = []
    for number, fields in rows(path):
        if int(fields[0]) != len(table):
            raise SourceError("%s: rows must run 0, 1, 2, ..." % where(path, number))
        entries = fields[-ROMAJI_VOWELS:]
        if len(fields) < ROMAJI_VOWELS + 2:
            raise SourceError("%s: expected row, romaji and five kana" % where(path, number))
        row = []
        for kana in entries:
            data = b"" if kana == "-" else kana.encode("cp932")
            if len(data) > ENTRY_SIZE - 1:
                raise SourceError("%s: %s is longer than %d bytes" % (where(path, number), kana, ENTRY_SIZE - 1))
            row.append(data.ljust(ENTRY_SIZE, b"\0"))
        table.append(b"".join(row))
    if len(table) != ROMAJI_ROWS:
        raise SourceError("%s: %d rows, need %d" % (path, len(table), ROMAJI_ROWS))
    return b"".join(table)


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    src, out = argv[1], argv[2]
    try:
        names, at, pc98 = read_keyboard(os.path.join(src, "keyboard.txt"))
        layouts = read_keymap(os.path.join(src, "keymap.txt"), names)
        romaji = read_romaji(os.path.join(src, "roomaji.txt"))
    except (SourceError, ValueError, UnicodeError) as e:
        sys.stderr.write("gen_keys: %s\n" % e)
        return 1
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "dosvkey.dat"), struct.pack("<%di" % KEY_POSITIONS, *at))
    write(os.path.join(out, "neckey.dat"), struct.pack("<%di" % KEY_POSITIONS, *pc98))
    keymap = KEYMAP_HEADER + struct.pack("<%di" % (2 * KEY_FUNCTIONS), *(layouts[0] + layouts[1]))
    write(os.path.join(out, "OrgKMap.Dat"), keymap)
    write(os.path.join(out, "roomaji.dat"), romaji)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
