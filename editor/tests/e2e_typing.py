#!/usr/bin/env python3
"""End-to-end typing: six-key braille chords into the staged editor.

Starts build/stage/tav in Xvfb with a fresh data folder and ends it, so
that it writes its settings; sets the input characters to braille there;
starts it again and types a braille text longer than a line with real X key-down and
key-up events of the six keys (F D S J K L are dots 1 2 3 4 5 6, the space
bar the blank), so that word wrap makes it two lines, saves the document
through the File menu, and checks that the saved native document holds
exactly those cells on those two lines.

Exit code 77 (skipped) when Xvfb or xdotool is missing.
"""
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import SKIP, braille_settings, close_session, exit_editor, fail, open_session, start_editor, xdotool  # noqa: E402

DOT_KEYS = {1: "f", 2: "d", 3: "s", 4: "j", 5: "k", 6: "l"}


def cell(*dots):
    """The document's byte of a six-dot cell: 0x80 + pattern, 0xC0 + pattern with dot 6."""
    pattern = 0
    for d in dots:
        pattern |= 1 << (d - 1)
    return 0x80 + pattern if pattern < 0x20 else 0xC0 + pattern


# あいうる (⠁⠃⠉⠙) eight times with a blank between: 39 cells.
WORD = [(1,), (1, 2), (1, 4), (1, 4, 5)]
TYPED = []
for i in range(8):
    if i:
        TYPED.append(())
    TYPED += WORD
# A line holds 32 cells: the seventh word does not fit after six words and
# their blanks (30 cells), so it starts the second line.
FIRST = (WORD + [()]) * 6
SECOND = WORD + [()] + WORD


def chord(env, dots, release_order):
    keys = [DOT_KEYS[d] for d in dots] if dots else ["space"]
    for k in keys:
        xdotool(env, "keydown", k)
    ups = list(reversed(keys)) if release_order else keys
    for k in ups:
        xdotool(env, "keyup", k)
    time.sleep(0.15)


def read_lines(path):
    """The text of every line that is not a page-number line, end marks cut."""
    data = open(path, "rb").read()
    pos = 256
    lines = []
    while pos + 2 <= len(data):
        words = struct.unpack("<H", data[pos:pos + 2])[0]
        pos += 2
        size = 48 if words == 256 else 2 * words
        record = data[pos:pos + size]
        pos += size
        if words == 256 or len(record) < 2:
            continue
        flags = record[0]
        if flags & 0xE8 == 0x40:
            continue
        text = bytearray()
        for b in record[2:]:
            if b in (0, 0x0D, 0x0C):
                break
            text.append(b)
        lines.append(list(text))
    while lines and not lines[-1]:
        lines.pop()
    return lines


def main():
    build = os.path.abspath(sys.argv[1])
    tav = os.path.join(build, "stage", "tav")
    session = open_session("tav-e2e-typing-")
    if not session:
        return SKIP
    work, env, xvfb = session
    editor = None
    try:
        # A first run writes the settings file; the input characters in it
        # become braille (0) for the typing run.
        braille_settings(tav, env, work)

        editor, window = start_editor(tav, env, work)
        # The chords, the keys let go in the order pressed and in reverse.
        for i, dots in enumerate(TYPED):
            chord(env, dots, i % 2 == 1)

        doc = os.path.join(work, "typed.kq")
        xdotool(env, "key", "--delay", "150", "alt+f")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "s")
        time.sleep(1.0)
        xdotool(env, "type", "--delay", "60", "typed.kq")
        time.sleep(0.3)
        xdotool(env, "key", "--delay", "150", "Return")
        deadline = time.time() + 20
        while time.time() < deadline and not os.path.exists(doc):
            time.sleep(0.2)
        if not os.path.exists(doc):
            editor.kill()
            fail("the document was not saved to %s: %s" % (doc, editor.stdout.read().decode("utf-8", "replace")))
        time.sleep(0.5)
        want = [[cell(*dots) if dots else 0x20 for dots in line] for line in (FIRST, SECOND)]
        got = read_lines(doc)
        if got != want:
            fail("the saved lines are %s, typed %s" % ([bytes(l).hex() for l in got], [bytes(l).hex() for l in want]))

        exit_editor(env, editor)
        print("ok: typed and saved %s" % [bytes(l).hex() for l in want])
        return 0
    finally:
        close_session(editor, xvfb, work)


if __name__ == "__main__":
    sys.exit(main())
