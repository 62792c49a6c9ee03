#!/usr/bin/env python3
"""Times kakasi piped into liblouis's lou_translate with the Japanese kantenji
table on the text lom_convert_bench converts: bench/data/kanji_text.txt
repeated to 1 MB of UTF-8. A measuring aid for the figures beside the
converter's, not part of the build; needs the Debian packages kakasi and
liblouis-bin. Run it on one core as the benchmark is (taskset -c N).

Usage: lom_pipeline_compare.py [ROUNDS]
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = "unicode.dis,ja-kantenji.utb"


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    unit = open(os.path.join(HERE, "data", "kanji_text.txt"), encoding="utf-8").read()
    text = ""
    while len(text.encode("utf-8")) < 1000000:
        text += unit
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "big.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        best = None
        for _ in range(rounds):
            start = time.perf_counter()
            with open(path, "rb") as f:
                subprocess.run("kakasi -i utf8 -o utf8 -JH | lou_translate --forward " + TABLE, shell=True,
                               stdin=f, stdout=subprocess.DEVNULL, check=True)
            seconds = time.perf_counter() - start
            best = seconds if best is None else min(best, seconds)
    print("kakasi | lou_translate, %d bytes: %.0f ms" % (len(text.encode("utf-8")), best * 1000))


if __name__ == "__main__":
    main()
