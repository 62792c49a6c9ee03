#!/usr/bin/env python3
"""End-to-end braille printing by keys.

Starts build/stage/tav in Xvfb with a fresh data folder so that it writes
its settings; sets there six-key input, braille characters, two lines a
page without page numbers and, as the braille printer, model BP1C on the
printer driver queue "Brl". With no print service (CUPS_SERVER names no
server) the job goes to the spool folder. Types two pages (⠁⠃ and ⠉, then
⠙), presses Ctrl+P, Enter on "全文" and Enter on "実行", and checks the
spool file's bytes against the model's format: the NABCC letters, CR LF
after every line but a page's last one, a form feed at each page end.

Exit code 77 (skipped) when Xvfb or xdotool is missing.
"""
import glob
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import SKIP, braille_settings, close_session, exit_editor, fail, open_session, start_editor, xdotool  # noqa: E402

DOT_KEYS = {1: "f", 2: "d", 3: "s", 4: "j", 5: "k", 6: "l"}


def chord(env, dots):
    keys = [DOT_KEYS[d] for d in dots]
    for k in keys:
        xdotool(env, "keydown", k)
    for k in reversed(keys):
        xdotool(env, "keyup", k)
    time.sleep(0.15)


def key(env, name, pause=0.6):
    xdotool(env, "key", "--delay", "150", name)
    time.sleep(pause)


def printer_settings(env):
    path = os.path.join(env["XDG_DATA_HOME"], "qor", "tav", "tav.ini")
    data = open(path, "rb").read()
    for k, v in ((rb"MaxLine", rb"2"), (rb"PageLine", rb"OFF"), (rb"TPrinterID", rb"0"),
                 (rb"TPrinterPort", rb"LPT1"), (rb"TPrinterName", rb"Brl"), (rb"TPrinterFiller", rb"0")):
        data, n = re.subn(rb"(?m)^" + k + rb"=[^\r\n\t;]*", k + b"=" + v, data)
        if n != 1:
            fail("the settings file has no %s line" % k.decode())
    open(path, "wb").write(data)


def main():
    build = os.path.abspath(sys.argv[1])
    tav = os.path.join(build, "stage", "tav")
    session = open_session("tav-e2e-print-")
    if not session:
        return SKIP
    work, env, xvfb = session
    editor = None
    try:
        env["CUPS_SERVER"] = os.path.join(work, "no-cups.sock")
        braille_settings(tav, env, work)
        printer_settings(env)
        spool = os.path.join(env["XDG_DATA_HOME"], "qor", "tav", "spool")

        editor, window = start_editor(tav, env, work)
        chord(env, (1,))
        chord(env, (1, 2))
        key(env, "Return", 0.3)
        chord(env, (1, 4))
        key(env, "Return", 0.3)
        chord(env, (1, 4, 5))
        key(env, "ctrl+p", 1.0)
        key(env, "Return", 1.0)  # 全文
        key(env, "Return", 0.5)  # 実行
        deadline = time.time() + 30
        jobs = []
        while time.time() < deadline:
            jobs = glob.glob(os.path.join(spool, "*.prn"))
            if jobs:
                break
            time.sleep(0.3)
        if len(jobs) != 1:
            editor.kill()
            fail("no print job in %s: %s" % (spool, editor.stdout.read().decode("utf-8", "replace")))
        time.sleep(1.0)
        got = open(jobs[0], "rb").read()
        want = b"AB\r\nC\x0c" + b"D\r\n\x0c"
        if got != want:
            fail("the job's bytes are %s, the model's %s" % (got.hex(" "), want.hex(" ")))
        # The typed document is saved, so that the editor ends without asking.
        doc = os.path.join(work, "printed.kq")
        key(env, "alt+f", 0.5)
        key(env, "s", 1.0)
        xdotool(env, "type", "--delay", "60", "printed.kq")
        key(env, "Return", 0.3)
        deadline = time.time() + 20
        while time.time() < deadline and not os.path.exists(doc):
            time.sleep(0.2)
        time.sleep(0.5)
        exit_editor(env, editor)
        print("ok: printed %s" % got.hex(" "))
        return 0
    finally:
        close_session(editor, xvfb, work)


if __name__ == "__main__":
    sys.exit(main())
