#!/usr/bin/env python3
"""Times liblouis's lou_translate with the Japanese kantenji table on the same
texts that fensil_bench converts, for figures side by side.

Each text is repeated until it holds about COPIES x its size, translated once
whole and once as a single line; the difference (the table compile and the
program start left out) gives characters per second. Needs the Debian packages
liblouis-bin and liblouis-data; it is a measuring aid, not part of the build.

Usage: louis_compare.py [COPIES]
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = "unicode.dis,ja-kantenji.utb"
TEXTS = [("kana braille text", "kana_text.txt"), ("kanji-kana text", "kanji_text.txt")]


def run(path):
    start = time.perf_counter()
    with open(path, "rb") as f:
        subprocess.run(["lou_translate", "--forward", TABLE], stdin=f, stdout=subprocess.DEVNULL,
                       check=True)
    return time.perf_counter() - start


def best(path, rounds=5):
    return min(run(path) for _ in range(rounds))


def main():
    copies = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    for title, name in TEXTS:
        text = open(os.path.join(HERE, "data", name), encoding="utf-8").read()
        first = text.splitlines(True)[0]
        with tempfile.TemporaryDirectory() as tmp:
            big, one = os.path.join(tmp, "big.txt"), os.path.join(tmp, "one.txt")
            with open(big, "w", encoding="utf-8") as f:
                f.write(text * copies)
            with open(one, "w", encoding="utf-8") as f:
                f.write(first)
            chars = len(text) * copies - len(first)
            seconds = best(big) - best(one)
            print("%-18s liblouis ja-kantenji: %10.0f chars/s" % (title, chars / seconds))


if __name__ == "__main__":
    main()
