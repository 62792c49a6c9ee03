#!/usr/bin/env python3
"""Writes tf.dat, btf.dat and nab.dat from the readable braille sources.

tf.dat: 1005 entries of 3 bytes, each the braille cell codes of a character
or combination, zero-padded (the blank cell is 0x20). btf.dat: the same
entries as six-dot patterns (0x40 for the blank cell). nab.dat: 64 bytes, the
NABCC character of each pattern, byte 63 the blank.

Usage: make_braille_tables.py KANA_SOURCE NABCC_SOURCE OUTPUT_DIR
Fails (exit status 1, the reason on stderr) when a source is wrong.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import braille_source as bs  # noqa: E402


def cell_code(pattern):
    """The cell code the programs use for a six-dot pattern."""
    if pattern == 0:
        return 0x20
    return 0x80 + pattern if pattern < 0x20 else 0xC0 + pattern


def build_tables(kana_entries):
    by_number = bs.number_entries(kana_entries)
    tf = bytearray(bs.TABLE_ENTRIES * bs.ENTRY_SIZE)
    btf = bytearray(bs.TABLE_ENTRIES * bs.ENTRY_SIZE)
    for n, e in by_number.items():
        for i, p in enumerate(e.cells):
            tf[n * bs.ENTRY_SIZE + i] = cell_code(p)
            btf[n * bs.ENTRY_SIZE + i] = p if p else 0x40
    return bytes(tf), bytes(btf)


def write_file(path, data):
    """Writes through a temporary file, so that a stopped build never leaves
    a half-written table behind."""
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    kana_path, nabcc_path, out_dir = argv[1:]
    try:
        tf, btf = build_tables(bs.read_source(kana_path))
        nab = bs.read_nabcc(nabcc_path)
    except (bs.SourceError, OSError) as err:
        print("make_braille_tables: %s" % err, file=sys.stderr)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    write_file(os.path.join(out_dir, "tf.dat"), tf)
    write_file(os.path.join(out_dir, "btf.dat"), btf)
    write_file(os.path.join(out_dir, "nab.dat"), nab)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
