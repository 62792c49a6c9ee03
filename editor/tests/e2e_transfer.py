#!/usr/bin/env python3
"""End-to-end note-taker transfer: the staged editor under Xvfb, by keys
alone, against a scripted note-taker on a pseudo-terminal (named COM17 in
the registry of the test's data folder).

  - 外部読み込み (File menu, G): the settings dialog is confirmed with Enter
    (the port list holds the note-taker's port), the start is confirmed, the
    published documents are listed and the first is taken with Enter; the
    received document opens as a new document.
  - 外部書き込み (File menu, T): the whole text (1) of that document, the
    settings and the title dialog confirmed with Enter, the start confirmed;
    the note-taker stores what it was sent. Then a range (2) marked from
    the cursor three lines down and closed with Enter: its whole first page
    is sent.
Every cell of every line the note-taker published must come back in the
document it was sent, in order, with the page breaks where they were. The
received document must still count as unsaved after the write (ending the
editor asks about it), and the settings file keeps the transfer settings.

Exit code 77 (skipped) when Xvfb or xdotool is missing.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import SKIP, close_session, fail, open_session, start_editor, xdotool  # noqa: E402

HEADER = 128


def keys(env, *names):
    for name in names:
        xdotool(env, "key", "--delay", "150", name)
        time.sleep(0.6)


def records(image):
    """The line records of a note-taker document: (attribute, cells)."""
    out = []
    body = image[HEADER:]
    at = 0
    while at < len(body):
        end = body.index(b"\0", at + 1)
        out.append((body[at], body[at + 1:end]))
        at = end + 1
    return out


def breaks(rs):
    """Where the pages break: the records led by the page-break attribute."""
    return [i for i, (attr, _) in enumerate(rs) if attr & 0x01]


def wait_for(what, test, editor, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if editor.poll() is not None:
            fail("the editor ended while waiting: %s" % what)
        if test():
            return
        time.sleep(0.2)
    fail(what)


def main():
    build = os.path.abspath(sys.argv[1])
    tav = os.path.join(build, "stage", "tav")
    device_program = os.path.join(build, "editor", "transfer", "tests", "note_taker_device")
    if not os.path.exists(device_program):
        fail("the scripted note-taker program is not built")
    session = open_session("tav-e2e-transfer-")
    if not session:
        return SKIP
    work, env, xvfb = session
    editor = device = None
    try:
        store = os.path.join(work, "device")
        os.makedirs(store)
        device = subprocess.Popen([device_program, "--com", "17", "--dir", store, "--pages", "4"], env=env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        line = device.stdout.readline().decode("utf-8", "replace")
        if not line.startswith("READY "):
            fail("the scripted note-taker did not start: %s" % line)
        published = open(os.path.join(store, "published.bmt"), "rb").read()

        editor, _ = start_editor(tav, env, work)
        # 外部読み込み: settings (Enter: 実行), the start (Enter: OK), the
        # list of published documents (Enter: the first).
        keys(env, "alt+f", "g")
        keys(env, "Return")
        keys(env, "Return")
        time.sleep(1.0)
        keys(env, "Return")
        time.sleep(2.0)
        # 外部書き込み of the whole text: the range menu (1), settings
        # (Enter), the title (Enter), the start (Enter).
        keys(env, "alt+f", "t")
        keys(env, "1")
        keys(env, "Return")
        keys(env, "Return")
        keys(env, "Return")
        stored_path = os.path.join(store, "stored0.bmt")
        wait_for("the note-taker was sent no document", lambda: os.path.exists(stored_path), editor)
        stored = open(stored_path, "rb").read()

        if os.environ.get("TAV_E2E_KEEP"):
            open(os.environ["TAV_E2E_KEEP"], "wb").write(stored)
        want, got = records(published), records(stored)
        # The editor adds its page-number lines; the note-taker format keeps
        # them in records of their own after the text (attribute 0x80).
        numbers = [cells for attr, cells in got if attr == 0x80]
        got = [(attr, cells) for attr, cells in got if attr != 0x80]
        if len(numbers) < len(breaks(want)) + 1:
            fail("%d page-number records for %d pages" % (len(numbers), len(breaks(want)) + 1))
        if [cells for _, cells in got] != [cells for _, cells in want]:
            fail("the document sent back differs from the one received: %d lines sent, %d published"
                 % (len(got), len(want)))
        if breaks(got) != breaks(want):
            fail("the page breaks moved: %s, published %s" % (breaks(got), breaks(want)))

        # 外部書き込み of a range (2): the prompt waits for the range's end,
        # three lines down, closed with Enter; the note-taker's format sends
        # whole pages, so the first page goes, and no more than that.
        keys(env, "alt+f", "t")
        keys(env, "2")
        keys(env, "Down", "Down", "Down", "Return")
        keys(env, "Return")
        keys(env, "Return")
        keys(env, "Return")
        range_path = os.path.join(store, "stored1.bmt")
        wait_for("the note-taker was sent no range", lambda: os.path.exists(range_path), editor)
        part = [(attr, cells) for attr, cells in records(open(range_path, "rb").read()) if attr != 0x80]
        if not part or len(part) >= len(want) or part != want[:len(part)]:
            fail("the range sent is not the document's first page: %d lines of %d" % (len(part), len(want)))

        # Ending the editor asks about the received document: writing it to
        # the note-taker did not save it. Esc keeps the editor running.
        time.sleep(1.0)
        xdotool(env, "key", "--delay", "150", "alt+f")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "x")
        time.sleep(2.0)
        if editor.poll() is not None:
            fail("the editor ended without asking about the unsaved received document")
        keys(env, "Escape")
        if editor.poll() is not None:
            fail("the editor ended although the save question was cancelled")
        xdotool(env, "key", "--delay", "150", "alt+f")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "x")
        time.sleep(1.0)
        keys(env, "n")
        try:
            code = editor.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the editor did not end after the save question was answered No")
        if code != 0:
            fail("the editor ended with %d" % code)
        settings = open(os.path.join(env["XDG_DATA_HOME"], "qor", "tav", "tav.ini"), "rb").read()
        for key in (rb"ExtendInFileID=12\t", rb"ExtendComPort=COM17\t"):
            if not re.search(rb"(?m)^" + key, settings):
                fail("the settings file lacks %s" % key.decode())
        print("ok: %d lines over %d pages received and sent back whole, a range of %d lines sent"
              % (len(want), len(breaks(want)) + 1, len(part)))
        return 0
    finally:
        if device and device.poll() is None:
            device.stdin.close()
            try:
                device.wait(timeout=10)
            except subprocess.TimeoutExpired:
                device.kill()
        close_session(editor, xvfb, work)


if __name__ == "__main__":
    sys.exit(main())
