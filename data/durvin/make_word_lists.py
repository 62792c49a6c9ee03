#!/usr/bin/env python3
"""The kana word lists of kana-to-kanji conversion (KATA.dic, nojoshi.dic)
from the dictionary sources of mecab-ipadic (the *.csv files in EUC-JP,
Debian package mecab-ipadic; see LICENSE-ipadic.txt).

Braille writes words as they sound: the long vowel of the u-row and o-row
with the mark ー (こう as コー), and the particles は and へ as ワ and エ.
Kana-to-kanji conversion undoes this word by word; the two lists name the
words where it must not:

  KATA.dic     katakana words whose ー after a u-row or o-row kana is a real
               long-vowel mark (コーヒー), written as the word itself. A
               word that begins the braille form of a word of Japanese
               origin (ソーダ, the start of ソーダン for 相談) is left out,
               since a listed word also keeps its marks when it only begins
               the braille word.
  nojoshi.dic  words of four or more bytes whose last kana ワ or エ belongs
               to the word (デンワ, カンガエ), in braille form. Particles, and
               words written with は or へ at the end (こんにちは), are left
               out.

The braille form of a word of Japanese origin is its reading, with ウ made
ー where the pronunciation lengthens the u-row or o-row kana before it
(ソウダン, said ソーダン: ソーダン) and ハ, ヘ said ワ, エ written so. Words are returned in half-width katakana, Shift-JIS.
"""

import bisect
import csv
import glob
import os
import unicodedata

UO_ROW = "ｳｸｽﾂﾇﾌﾑﾕｭﾙｵｺｿﾄﾉﾎﾓﾖｮﾛ"
KATAKANA = set(chr(c) for c in range(0x30A1, 0x30F5)) | {"ー"}
NOT_WORDS = {"Postp.csv", "Postp-col.csv", "Auxil.csv", "Symbol.csv", "Filler.csv"}
MAX_WORD = 31


def half_width(katakana):
    """Katakana to half-width Shift-JIS, or None when some character has no
    half-width form (ヵ, ヶ, ヮ, ヰ, ヱ)."""
    text = unicodedata.normalize("NFKD", katakana)
    out = ""
    for c in text:
        if c == "\u3099":
            out += "ﾞ"
        elif c == "\u309A":
            out += "ﾟ"
        else:
            out += c
    try:
        half = out.translate(HALF).encode("cp932")
    except UnicodeEncodeError:
        return None
    if any(b < 0xA1 or b > 0xDF for b in half):
        return None
    return half


HALF = {ord(full): half for full, half in zip(
    "ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン",
    "ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ")}


def long_vowel_after_uo(word):
    """True when the half-width word has ｰ right after a u-row or o-row kana
    (or after its voiced mark)."""
    text = word.decode("cp932")
    for i, c in enumerate(text):
        if c != "ｰ" or i == 0:
            continue
        k = i - 1
        if text[k] in "ﾞﾟ" and k > 0:
            k -= 1
        if text[k] in UO_ROW:
            return True
    return False


UO_ROW_FULL = "ウクスツヌフムユュルオコソトノホモヨョログズヅブプゴゾドボポヴ"


def braille_reading(reading, pronunciation):
    """The reading as braille writes it: ウ made ー where the pronunciation
    lengthens the u-row or o-row kana before it, and ハ and ヘ said ワ and エ
    written so."""
    if len(reading) != len(pronunciation):
        return reading
    out = ""
    for i, (r, p) in enumerate(zip(reading, pronunciation)):
        if r == "ウ" and p == "ー" and i > 0 and reading[i - 1] in UO_ROW_FULL:
            out += "ー"
        elif (r, p) in (("ハ", "ワ"), ("ヘ", "エ")):
            out += p
        else:
            out += r
    return out


def entries(ipadic_dir):
    """(file name, surface, reading, pronunciation) of every entry."""
    paths = sorted(glob.glob(os.path.join(ipadic_dir, "*.csv")))
    if not paths:
        raise OSError("%s holds no dictionary sources (Debian package mecab-ipadic)" % ipadic_dir)
    for path in paths:
        with open(path, encoding="euc_jp", errors="replace", newline="") as f:
            for row in csv.reader(f):
                if len(row) >= 13:
                    yield os.path.basename(path), row[0], row[11], row[12]


def word_lists(ipadic_dir):
    katakana, native, no_particle, written_ha = set(), set(), set(), set()
    for name, surface, reading, pronunciation in entries(ipadic_dir):
        if name in NOT_WORDS:
            continue
        # A reading with ー is a loan word, whatever its surface (珈琲).
        loan = all(c in KATAKANA for c in surface) or "ー" in reading
        form = half_width((surface if all(c in KATAKANA for c in surface) else reading) if loan
                          else braille_reading(reading, pronunciation))
        if not form or len(form) > MAX_WORD or not 0xB1 <= form[0] <= 0xDC:
            continue
        if loan:
            if long_vowel_after_uo(form):
                katakana.add(form)
        else:
            native.add(form)
        if form[-1] in (0xDC, 0xB4) and len(form) >= 4:
            (written_ha if surface[-1] in "はハ" else no_particle).add(form)
    # A listed katakana word also matches a braille word it only begins.
    native_sorted = sorted(native)

    def begins_native(word):
        i = bisect.bisect_left(native_sorted, word)
        return i < len(native_sorted) and native_sorted[i].startswith(word)

    katakana = sorted(w for w in katakana if not begins_native(w))
    # A word also written with は (こんにちは beside こんにちわ) keeps
    # the particle reading.
    return katakana, sorted(no_particle - written_ha)


if __name__ == "__main__":
    import sys
    kata, nojoshi = word_lists(sys.argv[1])
    print(len(kata), len(nojoshi))
    for w in kata[:: max(1, len(kata) // 40)]:
        print(w.decode("cp932"), end=" ")
    print()
    for w in nojoshi[:: max(1, len(nojoshi) // 40)]:
        print(w.decode("cp932"), end=" ")
    print()
