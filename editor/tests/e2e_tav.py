#!/usr/bin/env python3
"""End-to-end run of the staged editor under a virtual X display.

Starts build/stage/tav in Xvfb with a fresh data folder, sends real X key
events with xdotool (File menu, Save, the file name, Enter), and checks the
saved document: a native document of one page. Writes a screenshot of the
screen (PNG) into the build folder, then closes the editor through the File menu and
checks that it ended cleanly and wrote its settings file.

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

def xwd_to_png(xwd, png):
    """Converts a ZPixmap XWD dump of 24 or 32 bits a pixel into an RGB PNG."""
    data = open(xwd, "rb").read()
    (header_size, _version, _format, depth, width, height, _xoff, _order, _unit, _bitorder, _pad,
     bpp, bpl, _visual, red, green, blue, _bprgb, _entries, ncolors) = struct.unpack(">20I", data[:80])
    if bpp not in (24, 32):
        return False
    size = bpp // 8
    # The byte order of the pixels: the X server writes its own.
    byte_order = struct.unpack(">I", data[28:32])[0]
    offset = header_size + ncolors * 12
    rows = []
    for y in range(height):
        row = bytearray([0])
        line = data[offset + y * bpl: offset + y * bpl + width * size]
        for x in range(width):
            px = line[x * size: x * size + size]
            v = int.from_bytes(px, "little" if byte_order == 0 else "big")
            row += bytes(((v & red) >> 16, (v & green) >> 8, v & blue))
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 6)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(png, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", raw))
        f.write(chunk(b"IEND", b""))
    return True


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

        shot = os.path.join(build, "tav-screenshot.png")
        xwd = os.path.join(work, "screen.xwd")
        if shutil.which("xwd"):
            subprocess.run(["xwd", "-root", "-silent", "-out", xwd], env=env, timeout=30, check=True)
            if not xwd_to_png(xwd, shot):
                fail("the screen dump is neither 24 nor 32 bits a pixel")
            print("screenshot:", shot)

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
