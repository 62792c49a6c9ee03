#!/usr/bin/env python3
"""End-to-end: the voiced dialogs as a sighted helper sees them. The staged
editor runs under Xvfb; real X keys open the find dialog (Ctrl+U) and the
document file dialog (Ctrl+O). The screen is read back with xwd after each
opens, kept as PNG files under the build tree (e2e-dialogs/), and looked at:
each dialog shows its title band, the find dialog's braille field lies
below its label as a white box with the caret in it, its two radio buttons
are drawn inside their group box (the ring of each, the dot of the chosen
one), and in the file dialog the folder tree and the base-path button are
not covered by the drop-down lists above them.

Exit code 77 (skipped) when Xvfb, xdotool or xwd is missing.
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

NAVY = (0, 0, 128)         # an active dialog's caption band
FACE = (212, 208, 200)     # the dialogs' face
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
RING = (128, 128, 128)     # a radio button's ring
CAPTION = 20               # the caption band's height


def screenshot(env):
    """The root window as (width, height, rows of (r, g, b) tuples)."""
    data = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True, timeout=30).stdout
    if len(data) < 100:
        fail("xwd gave no image")
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32):
        fail("xwd image of %d bits a pixel" % bits_per_pixel)
    start = header_size + ncolors * 12
    step = bits_per_pixel // 8
    little = byte_order == 0

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        row = []
        for x in range(0, width * step, step):
            v = int.from_bytes(line[x:x + step], "little" if little else "big")
            row.append((channel(v, red_mask), channel(v, green_mask), channel(v, blue_mask)))
        rows.append(row)
    return width, height, rows


def save_png(path, image):
    width, height, rows = image
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def find_band(image, width_wanted):
    """The top-left corner of a navy caption band exactly `width_wanted`
    pixels wide and CAPTION high, or None."""
    width, height, rows = image
    for y in range(height - CAPTION):
        row = rows[y]
        x = 0
        while x < width:
            if row[x] != NAVY:
                x += 1
                continue
            start = x
            while x < width and row[x] == NAVY:
                x += 1
            if x - start == width_wanted and (y == 0 or rows[y - 1][start] != NAVY) \
                    and rows[y + CAPTION - 1][start] == NAVY and rows[y + CAPTION][start] != NAVY:
                return start, y
    return None


def wait_for_dialog(env, editor, width_wanted, what, shot, timeout=30):
    """Screenshots until a dialog of that width shows its caption band;
    (image, client origin). The last screen is kept as `shot` when it never
    shows."""
    deadline = time.time() + timeout
    image = None
    while time.time() < deadline:
        if editor.poll() is not None:
            fail("the editor ended while waiting for %s" % what)
        image = screenshot(env)
        corner = find_band(image, width_wanted)
        if corner:
            return image, (corner[0], corner[1] + CAPTION)
        time.sleep(0.2)
    if image:
        save_png(shot, image)
    fail("%s did not appear with its title band (the screen: %s)" % (what, shot))


def wait_for_size(env, window, width, height, editor, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        geometry = xdotool(env, "getwindowgeometry", window, check=False)
        if "Geometry: %dx%d" % (width, height) in geometry:
            return
        if editor.poll() is not None:
            break
        time.sleep(0.1)
    fail("the editor's window did not take its new size")


def pixel(image, origin, x, y):
    return image[2][origin[1] + y][origin[0] + x]


def count(image, origin, rect, colour):
    left, top, right, bottom = rect
    return sum(1 for y in range(top, bottom) for x in range(left, right) if pixel(image, origin, x, y) == colour)


def title_ink(image, origin, width):
    """White pixels of the title written in the caption band."""
    return count(image, (origin[0], origin[1] - CAPTION), (2, 2, width - 2, CAPTION - 2), WHITE)


def check_find(image, origin):
    """The find dialog (440 x 140 client): label, braille field, the group
    box with its two radio buttons, OK."""
    if title_ink(image, origin, 440) < 20:
        fail("the find dialog's title is not written in its band")
    # The braille field: a white box from (12, 30), framed, with the caret
    # (a black cell) at its start; the label's line above it is face.
    if pixel(image, origin, 200, 36) != WHITE or pixel(image, origin, 420, 36) != WHITE:
        fail("the braille field is not where its layout puts it: %s" % (pixel(image, origin, 200, 36),))
    if pixel(image, origin, 200, 28) == WHITE:
        fail("the braille field reaches above its place")
    if count(image, origin, (12, 30, 28, 46), BLACK) < 100:
        fail("no caret at the start of the braille field")
    if count(image, origin, (10, 8, 150, 28), BLACK) < 30:
        fail("the field's label is not drawn above it")
    # Each radio button: its ring around a white disc (13 pixels from x 20,
    # vertically centred in its 18-pixel row), the chosen one with its dot.
    for top, chosen in ((82, True), (102, False)):
        cy = top + (18 - 13) // 2 + 6
        if count(image, origin, (19, cy - 7, 35, cy + 8), RING) < 12:
            fail("the radio button at y %d has no ring" % top)
        centre = pixel(image, origin, 26, cy)
        if chosen and centre != BLACK:
            fail("the chosen radio button shows no dot: %s" % (centre,))
        if not chosen and centre != WHITE:
            fail("the other radio button is not an empty disc: %s" % (centre,))
        if count(image, origin, (36, top, 130, top + 18), BLACK) < 40:
            fail("the radio button at y %d has no caption" % top)


def check_file(image, origin):
    """The document file dialog (600 x 440 client): the name field, the two
    drop-down lists as high as their field, the tree and the base-path
    button uncovered."""
    if title_ink(image, origin, 600) < 20:
        fail("the file dialog's title is not written in its band")
    if pixel(image, origin, 300, 16) != WHITE:
        fail("the name field is not where its layout puts it")
    # Below the drive list's field (80-100) the folder label shows on face.
    if count(image, origin, (10, 104, 290, 108), FACE) < 280 * 4 * 9 // 10:
        fail("the drive list covers what lies below it")
    if count(image, origin, (10, 108, 290, 124), BLACK) < 30:
        fail("the folder label is not drawn")
    # The tree: a white box from y 126; the base-path button beside it.
    if pixel(image, origin, 280, 290) != WHITE:
        fail("the folder tree is covered")
    if count(image, origin, (300, 126, 590, 152), BLACK) < 60:
        fail("the base-path button's caption is covered")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    tav = os.path.join(build, "stage", "tav")
    if not os.path.exists(tav):
        fail("no staged editor at %s" % tav)
    if not shutil.which("xwd"):
        print("skipped: xwd is not installed")
        return SKIP
    session = open_session("tav-e2e-dialogs-")
    if not session:
        return SKIP
    work, env, xvfb = session
    shots = os.path.join(build, "e2e-dialogs")
    os.makedirs(shots, exist_ok=True)
    editor = None
    try:
        editor, window = start_editor(tav, env, work)
        # Room for the largest dialog and the input-mode window beside it, as
        # a helper who looks on would give the editor.
        xdotool(env, "windowsize", window, "1000", "740")
        wait_for_size(env, window, 1000, 740, editor)
        xdotool(env, "key", "--delay", "80", "ctrl+u")
        shot = os.path.join(shots, "find.png")
        image, origin = wait_for_dialog(env, editor, 440, "the find dialog", shot)
        save_png(shot, image)
        check_find(image, origin)
        xdotool(env, "key", "--delay", "80", "Escape")

        xdotool(env, "key", "--delay", "80", "ctrl+o")
        shot = os.path.join(shots, "file_open.png")
        image, origin = wait_for_dialog(env, editor, 600, "the file dialog", shot)
        save_png(shot, image)
        check_file(image, origin)
        xdotool(env, "key", "--delay", "80", "Escape")
        exit_editor(env, editor)
        editor = None
    finally:
        close_session(editor, xvfb, work)
    print("ok: the find and file dialogs seen as laid out (images in %s)" % shots)
    return 0


if __name__ == "__main__":
    sys.exit(main())
