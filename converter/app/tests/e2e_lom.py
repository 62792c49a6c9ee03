#!/usr/bin/env python3
"""End-to-end conversion with the staged converter `lom` under Xvfb, by keys.

A kanji-kana text file is the source: its text goes onto the X clipboard with
xclip (the converter takes kanji-kana text through the clipboard only). The
converter starts with a fresh data folder; the destination is chosen by keys:
the format 書式付きNABCC (a braille document) in the destination list, the
file typed into the converter's file dialog; Alt+X converts, the condition
dialog is taken with Enter and the completion box with Enter. The saved
document's cells are checked, then the converter ends with Esc and leaves its
settings file and its registration as installed (where the editor looks).

Exit code 77 (skipped) only when the X server cannot start.
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(
    0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "editor", "tests"))
from xsession import SKIP, close_session, fail, open_session, start_editor, xdotool  # noqa: E402

SENTENCE = "私は学校へ行きます"
# Read as ワタシワ ガッコーエ イキマス and written in kana braille with its
# word division (see the editor's converted paste test for the cells).
WORDS = [
    [(3,), (1, 3, 5), (1, 2, 5, 6), (3,)],
    [(5,), (1, 6), (2,), (2, 4, 6), (2, 5), (1, 2, 4)],
    [(1, 2), (1, 2, 6), (1, 3, 5, 6), (1, 4, 5, 6)],
]
# North American braille computer code: the character of each six-dot
# pattern, by the pattern's bits (dot 1 the lowest).
NABCC = " A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)="


def nabcc(words):
    def char(dots):
        return NABCC[sum(1 << (d - 1) for d in dots)]
    return " ".join("".join(char(c) for c in word) for word in words)


def keys(env, *names, pause=0.4):
    for name in names:
        xdotool(env, "key", "--delay", "120", name)
        time.sleep(pause)


def main():
    build = os.path.abspath(sys.argv[1])
    lom = os.path.join(build, "stage", "lom")
    session = open_session("lom-e2e-")
    if not session:
        return SKIP
    work, env, xvfb = session
    program = None
    try:
        if not shutil.which("xclip"):
            fail("xclip is not installed (scripts/deps.sh installs it)")
        source = os.path.join(work, "letter.txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write(SENTENCE + "\n")
        r = subprocess.run(["xclip", "-selection", "clipboard", "-i", source], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        if r.returncode != 0:
            fail("xclip could not take the clipboard")

        program, window = start_editor(lom, env, work)
        # A busy machine (the other tests run beside this one) can take
        # seconds to open a dialog and give its field the focus: each key
        # that opens one is followed by time for it to settle.
        time.sleep(2.0)
        # The source list starts at 漢字かなテキスト, on the clipboard; the
        # destination: 書式付きNABCC (the ninth item), to a file.
        keys(env, "alt+o", "Home", *(["Down"] * 8), pause=0.6)
        keys(env, "alt+s", pause=4.0)
        doc = os.path.join(work, "letter.brf")
        xdotool(env, "type", "--delay", "60", doc)
        time.sleep(1.0)
        keys(env, "Return", pause=3.0)
        keys(env, "alt+x", pause=4.0)   # the condition dialog
        keys(env, "Return", pause=3.0)  # converts; the completion box
        deadline = time.time() + 30
        while time.time() < deadline and not os.path.exists(doc):
            time.sleep(0.2)
        if not os.path.exists(doc):
            out = ""
            if program.poll() is not None:
                out = program.stdout.read().decode("utf-8", "replace")
            fail("no document was written to %s %s" % (doc, out))
        keys(env, "Return")  # 処理が完了しました。
        data = open(doc, "rb").read()
        want = nabcc(WORDS).encode("ascii")
        if want not in data:
            fail("the document holds %r, not the line %r" % (data[:600], want))

        keys(env, "Escape")
        try:
            code = program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the converter did not end with Esc")
        if code != 0:
            fail("the converter ended with %d" % code)
        ini = os.path.join(env["XDG_DATA_HOME"], "qor", "lom", "Lom.ini")
        text = open(ini, "rb").read() if os.path.exists(ini) else b""
        if b"OutFormat=9\n" not in text or b"OutFormatAttr=0\n" not in text:
            fail("the settings file does not keep the choice: %r" % text[:200])
        registry = open(os.path.join(env["XDG_DATA_HOME"], "platform", "registry.dat"), "rb").read()
        if "ミルベス for Windows".encode("cp932") not in registry or os.path.dirname(lom).encode() not in registry:
            fail("the converter is not registered as installed")
        print("ok: %s" % want.decode())
        return 0
    finally:
        close_session(program, xvfb, work)


if __name__ == "__main__":
    sys.exit(main())
