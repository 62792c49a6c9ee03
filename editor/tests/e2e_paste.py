#!/usr/bin/env python3
"""End-to-end converted paste: kanji-kana text from the X clipboard becomes
braille in the staged editor.

Starts build/stage/tav in Xvfb with a fresh data folder in which the file
conversion program is registered (the clipboard conversions are offered only
then) and ends it, so that it writes its settings; sets the input characters
to braille there; puts a kanji-kana sentence on the X clipboard with xclip;
starts the editor again, pastes with Shift+Ctrl+V (the reading library and
the kana-to-braille library convert it), saves the document through the
File menu and checks the saved native document's cells.

Exit code 77 (skipped) only when the X server cannot start.
"""
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import SKIP, braille_settings, close_session, exit_editor, fail, open_session, start_editor, xdotool  # noqa: E402
from e2e_typing import cell, read_lines  # noqa: E402

SENTENCE = "私は学校へ行きます"
# Read as ワタシワ ガッコーエ イキマス and written in kana braille with its
# word division: ⠄⠕⠳⠄ ⠐⠡⠂⠪⠒⠋ ⠃⠣⠵⠹ (ワ 3, タ 135, シ 1256, ワ 3; the voicing
# mark 5 before カ 16, ッ 2, コ 246, ー 25, エ 124; イ 12, キ 126, マ 1356,
# ス 1456).
WORDS = [
    [(3,), (1, 3, 5), (1, 2, 5, 6), (3,)],
    [(5,), (1, 6), (2,), (2, 4, 6), (2, 5), (1, 2, 4)],
    [(1, 2), (1, 2, 6), (1, 3, 5, 6), (1, 4, 5, 6)],
]

# The registry key and value by which the editor finds the file conversion
# program installed, in the registry file of the data folder.
LOM_KEY = "SOFTWARE\\ゾルテック（株）\\ミルベス for Windows\\1.00.000".encode("cp932")
LOM_VALUE = "Install Location".encode("cp932")


def write_registry(data_home):
    def blob(b):
        return struct.pack("<I", len(b)) + b
    folder = "/opt/lom\0".encode()
    body = b"TAVREG\x01\x00" + struct.pack("<I", 1)
    body += bytes([2]) + blob(LOM_KEY) + struct.pack("<I", 1) + blob(LOM_VALUE) + struct.pack("<I", 1) + blob(folder)
    os.makedirs(os.path.join(data_home, "platform"), exist_ok=True)
    with open(os.path.join(data_home, "platform", "registry.dat"), "wb") as f:
        f.write(body)


def main():
    build = os.path.abspath(sys.argv[1])
    tav = os.path.join(build, "stage", "tav")
    session = open_session("tav-e2e-paste-")
    if not session:
        return SKIP
    work, env, xvfb = session
    editor = None
    try:
        if not shutil.which("xclip"):
            fail("xclip is not installed (scripts/deps.sh installs it)")
        os.makedirs(os.path.join(env["XDG_DATA_HOME"], "qor", "tav"))
        write_registry(env["XDG_DATA_HOME"])

        braille_settings(tav, env, work)

        # xclip stays in the background serving the selection; its output
        # goes nowhere, so that nothing waits for it.
        r = subprocess.run(["xclip", "-selection", "clipboard"], input=SENTENCE.encode("utf-8"), env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        if r.returncode != 0:
            fail("xclip could not take the clipboard")

        editor, window = start_editor(tav, env, work)
        xdotool(env, "key", "--delay", "150", "ctrl+shift+v")
        time.sleep(2.0)

        doc = os.path.join(work, "pasted.kq")
        xdotool(env, "key", "--delay", "150", "alt+f")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "s")
        time.sleep(1.0)
        xdotool(env, "type", "--delay", "60", "pasted.kq")
        time.sleep(0.3)
        xdotool(env, "key", "--delay", "150", "Return")
        deadline = time.time() + 20
        while time.time() < deadline and not os.path.exists(doc):
            time.sleep(0.2)
        if not os.path.exists(doc):
            editor.kill()
            fail("the document was not saved to %s: %s" % (doc, editor.stdout.read().decode("utf-8", "replace")))
        time.sleep(0.5)
        want = []
        for i, word in enumerate(WORDS):
            if i:
                want.append(0x20)
            want += [cell(*dots) for dots in word]
        got = read_lines(doc)
        if got != [want]:
            fail("the saved lines are %s, pasted %s" % ([bytes(l).hex() for l in got], bytes(want).hex()))

        exit_editor(env, editor)
        print("ok: pasted and saved %s" % bytes(want).hex())
        return 0
    finally:
        close_session(editor, xvfb, work)


if __name__ == "__main__":
    sys.exit(main())
