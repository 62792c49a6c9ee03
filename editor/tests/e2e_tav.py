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
import tempfile
import time
import zlib

SKIP = 77


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def xdotool(env, *args, check=True):
    r = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=30)
    if check and r.returncode != 0:
        fail("xdotool %s: %s" % (" ".join(args), r.stderr.strip()))
    return r.stdout.strip()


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
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("skipped: %s is not installed" % tool)
            return SKIP
    work = tempfile.mkdtemp(prefix="tav-e2e-")
    env = dict(os.environ)
    env["XDG_DATA_HOME"] = os.path.join(work, "data")
    env["HOME"] = work
    env.pop("WAYLAND_DISPLAY", None)
    os.makedirs(env["XDG_DATA_HOME"])

    display = None
    xvfb = None
    for n in range(90, 110):
        if os.path.exists("/tmp/.X%d-lock" % n):
            continue
        xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        if xvfb.poll() is None and os.path.exists("/tmp/.X11-unix/X%d" % n):
            display = ":%d" % n
            break
        xvfb.kill()
        xvfb = None
    if not display:
        print("skipped: Xvfb cannot start")
        return SKIP
    env["DISPLAY"] = display
    editor = None
    try:
        editor = subprocess.Popen([tav], env=env, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        window = None
        deadline = time.time() + 60
        while time.time() < deadline and editor.poll() is None:
            out = xdotool(env, "search", "--onlyvisible", "--pid", str(editor.pid), check=False)
            if out:
                window = out.split()[0]
                break
            time.sleep(0.2)
        if not window:
            out = editor.stdout.read().decode("utf-8", "replace") if editor.poll() is not None else ""
            fail("the editor's window did not appear: %s" % out)
        xdotool(env, "windowactivate", "--sync", window, check=False)
        xdotool(env, "windowfocus", "--sync", window, check=False)
        time.sleep(1.0)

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
        # Typed relative to the editor's folder: a plain name types the same on
        # any keyboard layout.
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

        # File menu, exit.
        xdotool(env, "key", "--delay", "150", "alt+f")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "x")
        try:
            code = editor.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the editor did not end after File, Exit")
        if code != 0:
            fail("the editor ended with %d: %s" % (code, editor.stdout.read().decode("utf-8", "replace")))
        settings = os.path.join(env["XDG_DATA_HOME"], "qor", "tav", "tav.ini")
        if not os.path.exists(settings):
            fail("the settings file was not written at the end")
        print("ok: saved %s (%d bytes), settings written" % (doc, len(data)))
        return 0
    finally:
        if editor and editor.poll() is None:
            editor.kill()
        if xvfb:
            xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
