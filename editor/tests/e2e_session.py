#!/usr/bin/env python3
"""End-to-end working session: one transcriber's session in the staged
editor under Xvfb, by keys alone, checked through the saved files.

A first run writes the settings; the input method becomes the six keys and
the input characters braille. The session then
  - types three lines of kana braille with the six keys (F D S J K L are dots
    1 2 3 4 5 6, the space bar the blank cell, Enter ends a line);
  - goes to the top, opens the spoken main menu with Esc and reaches find by
    its access letter U (the menu runs on the full keyboard); the word is
    typed into the find dialog's braille field with the six keys and found;
    two cells are typed where the cursor landed;
  - replaces a word through the replace command (Ctrl+H), both braille
    fields typed with the six keys, and answers the count it reports;
  - copies two lines through the spoken copy menu (line unit: the range
    marked with the cursor and Enter, then the place, Enter) so that they are
    pasted before the last line;
  - saves the document as NABCC through the voiced file dialog (name typed,
    the type list stepped down to NAB by keys);
  - ends, starts the editor again, opens the NABCC document through the file
    dialog, types a word at its top and closes the window, answering the
    "save changes?" question with Enter (yes).
Both saved NABCC documents are checked byte by byte against the text written
from the Japanese braille rules and the NABCC chart.

Exit code 77 (skipped) when Xvfb or xdotool is missing.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import SKIP, braille_settings, close_session, exit_editor, fail, open_session, start_editor, xdotool  # noqa: E402
from e2e_typing import DOT_KEYS  # noqa: E402

# Kana braille of the words typed (dots of each cell; () is the blank):
# さ 1-5-6, く 1-4-6, ら 1-5, は 1-3-6, る 1-4-5, の 2-3-4, ひ 1-2-3-6,
# う 1-4, み 1-2-3-5-6, と 2-3-4-5, や 3-4, ま 1-3-5-6, あ 1, か 1-6, わ 3,
# な 1-3. The particle の is written with the word before it.
SA, KU, RA = (1, 5, 6), (1, 4, 6), (1, 5)
HA, RU, NO, HI = (1, 3, 6), (1, 4, 5), (2, 3, 4), (1, 2, 3, 6)
U, MI, TO = (1, 4), (1, 2, 3, 5, 6), (2, 3, 4, 5)
YA, MA, A, KA, WA, NA = (3, 4), (1, 3, 5, 6), (1,), (1, 6), (3,), (1, 3)
BLANK = ()

SAKURA_SAKU = [SA, KU, RA, BLANK, SA, KU]  # さくら さく
HARUNO_HI = [HA, RU, NO, BLANK, HI]        # はるの ひ
UMITO_YAMA = [U, MI, TO, BLANK, YA, MA]    # うみと やま

# North American Braille Computer Code: the character of each cell, from
# the chart (letters as capitals).
NABCC = {
    (): " ", (2, 3, 4, 6): "!", (5,): '"', (3, 4, 5, 6): "#", (1, 2, 4, 6): "$", (1, 4, 6): "%",
    (1, 2, 3, 4, 6): "&", (3,): "'", (1, 2, 3, 5, 6): "(", (2, 3, 4, 5, 6): ")", (1, 6): "*",
    (3, 4, 6): "+", (6,): ",", (3, 6): "-", (4, 6): ".", (3, 4): "/", (3, 5, 6): "0", (2,): "1",
    (2, 3): "2", (2, 5): "3", (2, 5, 6): "4", (2, 6): "5", (2, 3, 5): "6", (2, 3, 5, 6): "7",
    (2, 3, 6): "8", (3, 5): "9", (1, 5, 6): ":", (5, 6): ";", (1, 2, 6): "<", (1, 2, 3, 4, 5, 6): "=",
    (3, 4, 5): ">", (1, 4, 5, 6): "?", (4,): "@", (1,): "A", (1, 2): "B", (1, 4): "C", (1, 4, 5): "D",
    (1, 5): "E", (1, 2, 4): "F", (1, 2, 4, 5): "G", (1, 2, 5): "H", (2, 4): "I", (2, 4, 5): "J",
    (1, 3): "K", (1, 2, 3): "L", (1, 3, 4): "M", (1, 3, 4, 5): "N", (1, 3, 5): "O", (1, 2, 3, 4): "P",
    (1, 2, 3, 4, 5): "Q", (1, 2, 3, 5): "R", (2, 3, 4): "S", (2, 3, 4, 5): "T", (1, 3, 6): "U",
    (1, 2, 3, 6): "V", (2, 4, 5, 6): "W", (1, 3, 4, 6): "X", (1, 3, 4, 5, 6): "Y", (1, 3, 5, 6): "Z",
    (2, 4, 6): "[", (1, 2, 5, 6): "\\", (1, 2, 4, 5, 6): "]", (4, 5): "^", (4, 5, 6): "_",
}

# A new document's page: 32 cells a line, 22 lines a page, the first line
# of the page its page-number line: blanks, the number sign (dots 3-4-5-6)
# five cells from the line's end, then the number 1 (dot 1).
CELLS, LINES = 32, 22
PAGE_LINE = [BLANK] * (CELLS - 5) + [(3, 4, 5, 6), (1,)]


def chords(env, cells):
    """Types the cells with the six keys, each a chord: its keys pressed
    together, then let go."""
    args = []
    for dots in cells:
        keys = [DOT_KEYS[d] for d in dots] if dots else ["space"]
        for k in keys:
            args += ["keydown", k]
        for k in keys:
            args += ["keyup", k]
    if args:
        xdotool(env, *args)


def keys(env, *names):
    xdotool(env, "key", "--delay", "80", *names)


def wait_for(what, test, editor, timeout=30):
    """Polls `test` until it holds; fails with `what` when it never does or
    the editor ends on the way."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if test():
            return
        if editor and editor.poll() is not None:
            break
        time.sleep(0.1)
    out = ""
    if editor:
        if editor.poll() is None:
            editor.kill()
        out = editor.stdout.read().decode("utf-8", "replace")
    fail("%s: %s" % (what, out))


def settled_file(path, previous=None):
    """A test that holds once `path` exists, differs from `previous` (its
    earlier bytes) and has stopped changing between two looks."""
    seen = {"bytes": None}

    def test():
        if not os.path.exists(path):
            return False
        data = open(path, "rb").read()
        if data == previous or data != seen["bytes"]:
            seen["bytes"] = data
            return False
        return True
    return test


def nab_document(rows):
    """The bytes of a one-page NABCC page image: two 256-byte header blocks
    of blanks with the page count and the page size in the last eight bytes,
    a line end, then the page-number line and each row ended by CR LF, the
    page filled with empty rows to one row short of its lines."""
    rows = [PAGE_LINE] + rows
    header = bytearray(b" " * 512)
    header[504:512] = b"%04d%02d%02d" % (1, CELLS, LINES)
    body = b"".join("".join(NABCC[c] for c in row).encode("ascii") + b"\r\n" for row in rows)
    body += b"\r\n" * (LINES - 1 - len(rows))
    return bytes(header) + b"\r\n" + body


def check(path, want, what):
    got = open(path, "rb").read()
    if got != want:
        fail("%s: the saved bytes are\n%r\nwritten from the braille:\n%r" % (what, got, want))


def main():
    build = os.path.abspath(sys.argv[1])
    tav = os.path.join(build, "stage", "tav")
    session = open_session("tav-e2e-session-")
    if not session:
        return SKIP
    work, env, xvfb = session
    editor = None
    try:
        # The settings of a first run; the view then takes the six keys and
        # types braille cells.
        braille_settings(tav, env, work)

        editor, _ = start_editor(tav, env, work)
        # Three lines, each but the last ended with Enter.
        chords(env, SAKURA_SAKU)
        keys(env, "Return")
        chords(env, HARUNO_HI)
        keys(env, "Return")
        chords(env, UMITO_YAMA)

        # To the top; Esc opens the spoken main menu, which runs on the full
        # keyboard: its letter U is find. The find dialog's braille field
        # takes the six keys: the word ひ; あさ typed where it was found.
        keys(env, "ctrl+Home", "Escape", "u")
        chords(env, [HI])
        keys(env, "Return")
        chords(env, [A, SA])

        # Replace やま by かわ from the cursor on; the count is answered.
        keys(env, "ctrl+h")
        chords(env, [YA, MA])
        keys(env, "Return")
        chords(env, [KA, WA])
        keys(env, "Return", "Return")

        # Copy the first two lines (copy menu C, line unit 1): the range from
        # the top down one line, Enter; then the place, the last line, Enter.
        keys(env, "ctrl+Home", "Escape", "c", "1", "Down", "Return", "ctrl+End", "Return")

        # Save as NABCC: File, Save As; the name, then the type list (Tab)
        # stepped down from the native type to NAB, the seventh.
        nab = os.path.join(work, "sess.NAB")
        keys(env, "alt+f", "a", "BackSpace")
        xdotool(env, "type", "--delay", "60", "sess")
        keys(env, "Tab", *(["Down"] * 6), "Return")
        wait_for("the document was not saved as %s" % nab, settled_file(nab), editor)
        harunoasahi = [HA, RU, NO, BLANK, A, SA, HI]  # はるの あさひ
        umito_kawa = [U, MI, TO, BLANK, KA, WA]        # うみと かわ
        saved = [SAKURA_SAKU, harunoasahi, SAKURA_SAKU, harunoasahi, umito_kawa]
        check(nab, nab_document(saved), "saved as NABCC")
        exit_editor(env, editor)

        # Again: open the NABCC document, はな and a blank typed at its top,
        # the window closed and the question answered yes.
        before = open(nab, "rb").read()
        editor, _ = start_editor(tav, env, work)
        keys(env, "alt+f", "o")
        xdotool(env, "type", "--delay", "60", "sess.NAB")
        keys(env, "Return", "ctrl+Home")
        chords(env, [HA, NA, BLANK])
        keys(env, "alt+f", "c", "Return")
        wait_for("the changed document was not saved on closing", settled_file(nab, before), editor)
        # Read back, a row that holds blanks runs on into the next as one
        # paragraph: its line gets one blank after its last cell, and that
        # blank is written out again.
        edited = [row + [BLANK] for row in [[HA, NA, BLANK] + SAKURA_SAKU] + saved[1:]]
        check(nab, nab_document(edited), "reopened, edited and saved on closing")
        exit_editor(env, editor)
        print("ok: typed, found, replaced, copied, saved as NABCC, reopened, edited and saved on closing")
        return 0
    finally:
        close_session(editor, xvfb, work)


if __name__ == "__main__":
    sys.exit(main())
