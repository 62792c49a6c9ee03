#!/usr/bin/env python3
"""Writes the editor's menu reading table as a C++ source and the detailed
cell reading list KQYOM.TXT (Shift-JIS, one line per cell code) into the
staged program folder."""
import argparse
import os

DIGITS = ["ｲﾁ", "ﾆ", "ｻﾝ", "ﾖﾝ", "ｺﾞ", "ﾛｸ"]


def c_string(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == "\t":
            out.append("\\t")
        elif ch == '"':
            out.append('\\"')
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def menu_table(source, out):
    entries = []
    with open(source, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if "]=" not in line:
                raise SystemExit("%s:%d: no ]= in the entry" % (source, number))
            # "\t" in the source stands for the tab before a shortcut.
            entries.append(line.replace("\\t", "\t"))
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Generated from data/app/menu_readings.txt by gen_app_tables.py; do not edit.\n")
        f.write("#include <cstddef>\n\n")
        f.write("extern const char* const kMenuReadings[];\n")
        f.write("extern const std::size_t kMenuReadingCount;\n")
        f.write("const char* const kMenuReadings[] = {\n")
        for e in entries:
            f.write("    %s,\n" % c_string(e))
        f.write("};\n")
        f.write("const std::size_t kMenuReadingCount = %d;\n" % len(entries))


def cell_reading(code):
    """The dots of a cell code spoken, or empty for a code that is no cell."""
    if code == 0x20:
        return "ﾏｽｱｹ"
    if 0x80 <= code < 0xA0:
        pattern = code - 0x80
    elif 0xE0 <= code <= 0xFF:
        pattern = code - 0xC0
    else:
        return ""
    dots = [DIGITS[i] for i in range(6) if pattern & (1 << i)]
    return " ".join(dots) + " ﾉ ﾃﾝ"


def kqyom(out):
    lines = [cell_reading(code) for code in range(256)]
    with open(out, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("cp932"))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--menus")
    p.add_argument("--menu-out")
    p.add_argument("--kqyom-out")
    a = p.parse_args()
    if a.menus and a.menu_out:
        menu_table(a.menus, a.menu_out)
    if a.kqyom_out:
        kqyom(a.kqyom_out)


if __name__ == "__main__":
    main()
