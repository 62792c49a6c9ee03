#!/usr/bin/env python3
"""Writes the speech reading tables into the staged program folder.

karvoice.dat  256 entries of 14 bytes: the NUL-padded Shift-JIS reading of
              each single-byte code, from karvoice.txt.
KANJIYOM.TXT  the character reading text table: the lines of kanjiyom.txt in
              Shift-JIS, then one line for every kanji of the kanji dictionary
              that kanjiyom.txt does not name (its first on reading as the
              reading, its first kun word as the explanation).

The output is the same, byte for byte, for the same inputs.
"""
import argparse
import os
import sys
import unicodedata

ENTRY_SIZE = 14
ENTRIES = 256


def fail(path, line_no, message):
    sys.exit('%s:%d: %s' % (path, line_no, message))


def sjis(text, path, line_no):
    try:
        return text.encode('cp932')
    except UnicodeEncodeError as e:
        fail(path, line_no, 'no Shift-JIS form: %s' % e)


def build_karvoice(path):
    table = bytearray(ENTRIES * ENTRY_SIZE)
    seen = set()
    with open(path, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            parts = line.split('  ')
            if len(parts) != 3:
                fail(path, no, 'expected "code  character  reading"')
            code = int(parts[0], 16)
            if not 0 <= code < ENTRIES or code in seen:
                fail(path, no, 'bad or repeated code %s' % parts[0])
            seen.add(code)
            reading = sjis(parts[2], path, no)
            if len(reading) > ENTRY_SIZE - 1 or any(b >= 0x80 and not 0xA1 <= b <= 0xDF for b in reading):
                fail(path, no, 'reading must be at most 13 single-byte characters')
            table[code * ENTRY_SIZE:code * ENTRY_SIZE + len(reading)] = reading
    return bytes(table)


def half_width(text):
    """Hiragana or katakana in the half-width katakana the engines speak."""
    out = []
    for ch in unicodedata.normalize('NFD', text):
        o = ord(ch)
        if 0x3041 <= o <= 0x3096:
            ch = chr(o + 0x60)
        special = {'ヮ': 'ﾜ', 'ヵ': 'ｶ', 'ヶ': 'ｹ', 'ヰ': 'ｲ', 'ヱ': 'ｴ',
                   '\u3099': 'ﾞ', '\u309a': 'ﾟ', 'ー': 'ｰ'}
        if ch in special:
            out.append(special[ch])
        elif ch in HALF:
            out.append(HALF[ch])
        else:
            return None
    return ''.join(out)


HALF = {unicodedata.normalize('NFKC', chr(c)): chr(c) for c in range(0xFF66, 0xFF9E)}


def kanjidic_lines(path, named):
    """Reading lines for the kanji of a KANJIDIC file (EUC-JP)."""
    lines = []
    with open(path, 'rb') as f:
        for raw in f:
            text = raw.decode('euc_jp', errors='replace').rstrip('\n')
            if text.startswith('#'):
                continue
            fields = text.split(' ')
            if len(fields) < 2 or len(fields[0]) != 1:
                continue
            kanji = fields[0]
            try:
                code = kanji.encode('cp932')
            except UnicodeEncodeError:
                continue
            if code in named:
                continue
            on, kun = [], []
            for field in fields[2:]:
                if field.startswith('{') or field in ('T1', 'T2'):
                    break  # meanings and name readings follow
                first = field[:1]
                if '\u30a1' <= first <= '\u30fa':
                    on.append(field)
                elif '\u3041' <= first <= '\u3096':
                    kun.append(field)
            words = [half_width(w.replace('.', '').replace('-', '')) for w in kun]
            words = [w for w in words if w]
            readings = [half_width(w.replace('-', '')) for w in on]
            readings = [r for r in readings if r]
            if readings:
                reading, explanation = readings[0], (words[0] if words else None)
            elif words:
                reading, explanation = words[0], None
            else:
                continue
            line = kanji + '  ' + reading + ('  ' + explanation if explanation else '')
            lines.append(line.encode('cp932'))
    return lines


def build_kanjiyom(source, kanjidic):
    lines, named = [], set()
    with open(source, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            data = sjis(line, source, no)
            if len(data) < 5 or data[2:4] != b'  ' or not 0x81 <= data[0] <= 0xFC:
                fail(source, no, 'expected a double-byte character, two blanks and its reading')
            # The texts are spoken as they stand, and speech drops every byte
            # that is neither ASCII nor half-width katakana.
            if any(not (0x20 <= b <= 0x7E or 0xA1 <= b <= 0xDF) for b in data[4:]):
                fail(source, no, 'the reading must be in half-width katakana')
            named.add(data[:2])
            lines.append(data)
    if kanjidic:
        lines += kanjidic_lines(kanjidic, named)
    return b'\r\n'.join(lines) + b'\r\n'


def write(path, data):
    # Rewrite only on change, so that the build sees the file as up to date.
    if os.path.exists(path):
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--karvoice', required=True)
    ap.add_argument('--kanjiyom', required=True)
    ap.add_argument('--kanjidic', default='')
    ap.add_argument('--out', required=True)
    args = ap.parse_args()
    write(os.path.join(args.out, 'karvoice.dat'), build_karvoice(args.karvoice))
    write(os.path.join(args.out, 'KANJIYOM.TXT'), build_kanjiyom(args.kanjiyom, args.kanjidic))


if __name__ == '__main__':
    main()
