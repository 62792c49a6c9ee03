#!/usr/bin/env python3
"""End-to-end run of the staged editor under a virtual X display.

Starts build/stage/tav in Xvfb with a fresh data folder, sends real X key
events with xdotool (File menu, Save, the file name, Enter), and checks the
saved document: a native document of one page. Writes screenshots of the
screen (PNG) into the build folder: a range prompt with its message window,
and the File menu open, checked against the screen with it closed. Then
closes the editor through the File menu and checks that it ended cleanly and
wrote its settings file.

Exit code 77 (skipped) when Xvfb cannot start.
"""
import os
import shutil
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import SKIP, close_session, exit_editor, fail, open_session, start_editor, xdotool  # noqa: E402

def read_xwd(xwd):
    """The pixels of a ZPixmap XWD dump of 24 or 32 bits a pixel: (width,
    height, rows of RGB bytes), or None for another depth."""
    data = open(xwd, "rb").read()
    (header_size, _version, _format, depth, width, height, _xoff, _order, _unit, _bitorder, _pad,
     bpp, bpl, _visual, red, green, blue, _bprgb, _entries, ncolors) = struct.unpack(">20I", data[:80])
    if bpp not in (24, 32):
        return None
    size = bpp // 8
    # The byte order of the pixels: the X server writes its own.
    byte_order = struct.unpack(">I", data[28:32])[0]
    offset = header_size + ncolors * 12
    rows = []
    for y in range(height):
        row = bytearray()
        line = data[offset + y * bpl: offset + y * bpl + width * size]
        for x in range(width):
            px = line[x * size: x * size + size]
            v = int.from_bytes(px, "little" if byte_order == 0 else "big")
            row += bytes(((v & red) >> 16, (v & green) >> 8, v & blue))
        rows.append(bytes(row))
    return width, height, rows


def write_png(shot, png):
    width, height, rows = shot
    raw = zlib.compress(b"".join(b"\0" + row for row in rows), 6)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(png, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", raw))
        f.write(chunk(b"IEND", b""))


def screenshot(env, work, png=None):
    """The whole screen now, written as a PNG file when `png` is given."""
    xwd = os.path.join(work, "screen.xwd")
    subprocess.run(["xwd", "-root", "-silent", "-out", xwd], env=env, timeout=30, check=True)
    shot = read_xwd(xwd)
    if not shot:
        fail("the screen dump is neither 24 nor 32 bits a pixel")
    if png:
        write_png(shot, png)
        print("screenshot:", png)
    return shot


def geometry(env, editor):
    """The place of the editor's window on the screen: (x, y, width,
    height). The window is looked up afresh: the one found at the start may
    have been a passing one."""
    deadline = time.time() + 10
    while time.time() < deadline:
        for window in xdotool(env, "search", "--onlyvisible", "--pid", str(editor.pid), check=False).split():
            out = xdotool(env, "getwindowgeometry", "--shell", window, check=False)
            values = {}
            for line in out.splitlines():
                key, _, value = line.partition("=")
                values[key] = int(value) if value.isdigit() else value
            if all(k in values for k in ("X", "Y", "WIDTH", "HEIGHT")):
                return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]
        time.sleep(0.2)
    fail("the editor's window has no place on the screen")


def count_colour(shot, box, rgb):
    x0, y0, x1, y1 = box
    want = bytes(rgb)
    n = 0
    for y in range(max(y0, 0), min(y1, shot[1])):
        row = shot[2][y]
        for x in range(max(x0, 0), min(x1, shot[0])):
            n += row[x * 3: x * 3 + 3] == want
    return n


def count_changed(a, b, box):
    x0, y0, x1, y1 = box
    n = 0
    for y in range(max(y0, 0), min(y1, a[1], b[1])):
        ra, rb = a[2][y], b[2][y]
        for x in range(max(x0, 0), min(x1, a[0], b[0])):
            n += ra[x * 3: x * 3 + 3] != rb[x * 3: x * 3 + 3]
    return n


def main():
    build = os.path.abspath(sys.argv[1])
    tav = os.path.join(build, "stage", "tav")
    session = open_session("tav-e2e-")
    if not session:
        return SKIP
    work, env, xvfb = session
    editor = None
    try:
        editor, window = start_editor(tav, env, work)

        if shutil.which("xwd"):
            x, y, width, height = geometry(env, editor)
            frame = (x, y, x + width, y + height)
            # A range prompt: Shift held long enough for the frame's timer
            # to see it, then F4 (the pages to delete); the message window
            # asks for the range's end.
            xdotool(env, "keydown", "shift")
            time.sleep(0.8)
            xdotool(env, "key", "F4")
            xdotool(env, "keyup", "shift")
            time.sleep(1.0)
            shot = screenshot(env, work)
            if count_colour(shot, frame, (255, 255, 128)) < 500:
                # Where that only beeps, the thin ruled line of the Insert
                # menu (Alt+I, G, S) asks for its range the same way.
                xdotool(env, "key", "--delay", "150", "alt+i", "g", "s")
                time.sleep(1.0)
            shot = screenshot(env, work, os.path.join(build, "tav-screenshot.png"))
            if count_colour(shot, frame, (255, 255, 128)) < 500:
                fail("the range prompt's message window is not on the screen")
            xdotool(env, "key", "--delay", "150", "Escape")
            time.sleep(0.8)
            if count_colour(screenshot(env, work), frame, (255, 255, 128)) >= 500:
                fail("the message window stayed on the screen after Escape")

            # The File menu open: the bar's File item highlighted and its
            # popup under it.
            closed = screenshot(env, work)
            xdotool(env, "key", "--delay", "150", "alt+f")
            time.sleep(0.8)
            opened = screenshot(env, work, os.path.join(build, "tav-screenshot-menu.png"))
            bar = (x, y, x + width, y + 20)
            popup = (x, y + 20, x + min(width, 300), y + min(height, 300))
            if count_changed(closed, opened, bar) < 50:
                fail("the menu bar looks the same with the File menu open")
            if count_changed(closed, opened, popup) < 2000:
                fail("the File menu's popup is not on the screen")
            xdotool(env, "key", "--delay", "150", "Escape")
            xdotool(env, "key", "--delay", "150", "Escape")
            time.sleep(0.8)
            if count_changed(closed, screenshot(env, work), bar) > 0:
                fail("the menu bar did not come back as it was after Escape")

        # File menu (Alt+F), Save (S): the new document has no name yet, so
        # the file dialog asks for one.
        doc = os.path.join(work, "doc1.kq")
        xdotool(env, "key", "--delay", "150", "alt+f")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "s")
        time.sleep(1.0)
        # The voiced file dialog starts in the home folder (the work folder
        # here); a fresh editor runs its dialogs on the full keyboard, where
        # keys type letters. A plain name types the same on any keyboard
        # layout.
        xdotool(env, "type", "--delay", "60", "doc1.kq")
        time.sleep(0.3)
        xdotool(env, "key", "--delay", "150", "Return")
        deadline = time.time() + 20
        while time.time() < deadline and not os.path.exists(doc):
            time.sleep(0.2)
        if not os.path.exists(doc):
            editor.kill()
            fail("the document was not saved to %s: %s" % (doc, editor.stdout.read().decode("utf-8", "replace")))
        time.sleep(0.5)
        data = open(doc, "rb").read()
        if len(data) < 256 + 2:
            fail("the saved document is %d bytes" % len(data))
        if data[9] != 0x13:
            fail("the saved document's format tag is %#x" % data[9])
        pages = struct.unpack("<H", data[0:2])[0]
        if pages != 1:
            fail("the saved document has %d pages" % pages)

        # Close it, open it again through the voiced file dialog by keys
        # alone, and save it under a new name.
        xdotool(env, "key", "--delay", "150", "alt+f")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "c")
        time.sleep(1.0)
        xdotool(env, "key", "--delay", "150", "alt+f")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "o")
        time.sleep(1.0)
        xdotool(env, "type", "--delay", "60", "doc1.kq")
        time.sleep(0.3)
        xdotool(env, "key", "--delay", "150", "Return")
        time.sleep(1.5)
        doc2 = os.path.join(work, "doc2.KQ")
        xdotool(env, "key", "--delay", "150", "alt+f")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "a")
        time.sleep(1.0)
        # The field holds the document's name, selected: Backspace takes it
        # away; a name without an extension gets the document's own (KQ).
        xdotool(env, "key", "--delay", "150", "BackSpace")
        xdotool(env, "type", "--delay", "60", "doc2")
        time.sleep(0.3)
        xdotool(env, "key", "--delay", "150", "Return")
        deadline = time.time() + 20
        while time.time() < deadline and not os.path.exists(doc2):
            time.sleep(0.2)
        if not os.path.exists(doc2):
            editor.kill()
            fail("the reopened document was not saved to %s: %s" % (doc2, editor.stdout.read().decode("utf-8", "replace")))
        time.sleep(0.5)
        if open(doc2, "rb").read()[9] != 0x13:
            fail("the document saved under a new name is not in the native format")

        exit_editor(env, editor)
        settings = os.path.join(env["XDG_DATA_HOME"], "qor", "tav", "tav.ini")
        if not os.path.exists(settings):
            fail("the settings file was not written at the end")
        print("ok: saved %s (%d bytes), reopened it and saved it as %s, settings written" % (doc, len(data), doc2))
        return 0
    finally:
        close_session(editor, xvfb, work)


if __name__ == "__main__":
    sys.exit(main())
