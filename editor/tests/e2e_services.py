#!/usr/bin/env python3
"""The editor as a blind user meets it on Linux: a first start beside a real
speech-dispatcher and a real brltty, with a document named by an absolute
path as a shell gives it.

Starts a private brltty (its virtual driver on a private socket, played by
this script as a 40-cell display; BrlAPI on a private port and key file) and
a private speech-dispatcher (a generic output module that writes every text
it is given to a file, on ALSA's null device), then build/stage/tav in Xvfb
with a fresh data folder and the absolute path of a document whose name is
Japanese. Checks:

- the document opens (the window's title names it, not a new "Tav1");
- the first start chose the display brltty answers for and the speech
  service that answered: the display shows the document's cursor line (its
  text cells, the cursor cell with dots 7 and 8, the line-column status in
  braille at the right end), and speech-dispatcher was handed what the
  editor says; a cursor key moves the cursor cell and is spoken;
- the settings written at the end keep those choices;
- the document type was registered with the desktop (MIME type and desktop
  entry in the data folder).

Writes a screenshot (PNG) into the build folder. Parts whose service cannot
start here are skipped with a message; exit code 77 when Xvfb cannot start.
"""
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import SKIP, close_session, fail, open_session, start_editor, xdotool  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def wait_for(what, test, timeout=15):
    """Polls `test` until it gives a true value, which is returned."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    fail("waited %ds for %s" % (timeout, what))


def stop_process(proc):
    """Ends a service the test started: asked first, then made to."""
    if proc and proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def write_document(path):
    """A native document: a page-number line, then ⠁⠃⠉⠙ and ⠑ as two
    paragraphs. The header is that of an empty document of the fuzzing
    corpus (32 cells, 22 lines, page-number lines on)."""
    header = open(os.path.join(SOURCE, "editor", "doc", "fuzz", "corpus", "empty_doc.kq"), "rb").read()[:256]

    def record(flags, text):
        body = bytes((flags, 0)) + text
        if len(body) % 2:
            body += b"\0"
        return struct.pack("<H", len(body) // 2) + body

    page_line = bytes([0x20] * 27) + b"\xfc\x81\x0d"  # the number ⠼⠁ at the right
    data = header + record(0x40, page_line) + record(0, b"\x81\x83\x89\x99\x0d") + record(0, b"\x91\x0d")
    data += struct.pack("<H", 256) + bytes(48)
    open(path, "wb").write(data)


class Brltty:
    """brltty with its virtual driver; this script is the display."""

    def __init__(self, work):
        self.dir = tempfile.mkdtemp(prefix="brltty-", dir=work)
        self.proc = None
        self.sock = None
        self.pending = b""
        self.host = "127.0.0.1:%d" % (100 + os.getpid() % 20000)
        self.key = os.path.join(self.dir, "brlapi.key")

    def start(self, cells):
        program = shutil.which("brltty") or ("/usr/sbin/brltty" if os.path.exists("/usr/sbin/brltty") else None)
        if not program:
            return "brltty is not installed"
        fd = os.open(self.key, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o600)
        os.write(fd, ("tav-e2e-%d-%d" % (os.getpid(), time.time())).encode())
        os.close(fd)
        display = os.path.join(self.dir, "display.sock")
        self.proc = subprocess.Popen(
            [program, "-n", "-q", "-f", "/dev/null", "-b", "vr", "-d", "server:" + display, "-x", "no", "-s", "no",
             "-A", "host=%s,auth=keyfile:%s" % (self.host, self.key), "-W", self.dir, "-U", self.dir,
             "-P", os.path.join(self.dir, "pid"), "-L", os.path.join(self.dir, "log")],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 5
        while time.time() < deadline:
            if self.proc.poll() is not None:
                return "brltty ended at its start"
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                s.connect(display)
                self.sock = s
                break
            except OSError:
                s.close()
                time.sleep(0.02)
        if not self.sock:
            return "brltty's virtual display did not come up"
        self.sock.setblocking(False)
        self.sock.sendall(("cells %d\n" % cells).encode())
        return ""

    def lines(self):
        """The display lines brltty wrote since the last call, as lists of
        cells (each the dot numbers of one cell, "" for a blank)."""
        try:
            while True:
                chunk = self.sock.recv(65536)
                if not chunk:
                    break
                self.pending += chunk
        except (BlockingIOError, InterruptedError):
            pass
        out = []
        while b"\n" in self.pending:
            line, self.pending = self.pending.split(b"\n", 1)
            text = line.decode("utf-8", "replace").strip()
            if text.startswith('Braille "') and text.endswith('"'):
                out.append([c.strip() for c in text[len('Braille "'):-1].split("|")])
        return out

    def stop(self):
        if self.sock:
            self.sock.close()
        stop_process(self.proc)


class SpeechDispatcher:
    """speech-dispatcher whose one voice writes what it is given to a file."""

    def __init__(self, work):
        # A socket path has room for about a hundred bytes.
        self.dir = tempfile.mkdtemp(prefix="tav-sd-", dir="/tmp")
        self.socket = os.path.join(self.dir, "speechd.sock")
        self.said = os.path.join(self.dir, "said.txt")
        self.proc = None

    def start(self):
        program = shutil.which("speech-dispatcher")
        generic = "/usr/lib/speech-dispatcher-modules/sd_generic"
        if not program or not os.path.exists(generic):
            return "speech-dispatcher or its generic module is not installed"
        os.makedirs(os.path.join(self.dir, "cfg", "modules"))
        os.makedirs(os.path.join(self.dir, "run"))
        with open(os.path.join(self.dir, "cfg", "speechd.conf"), "w") as f:
            f.write('AddModule "tavrec" "sd_generic" "tavrec.conf"\nDefaultModule tavrec\nAudioOutputMethod "alsa"\n')
        with open(os.path.join(self.dir, "cfg", "modules", "tavrec.conf"), "w") as f:
            f.write('GenericExecuteSynth "printf \'%%s:%%s\\\\n\' $LANGUAGE \\\'$DATA\\\' >> %s"\n' % self.said)
            f.write('AddVoice "ja" "MALE1" "tavrec"\nDefaultVoice "tavrec"\nGenericLanguage "ja" "ja" "utf-8"\n')
        with open(os.path.join(self.dir, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        env = dict(os.environ)
        env.update(HOME=self.dir, XDG_RUNTIME_DIR=os.path.join(self.dir, "run"), XDG_CONFIG_HOME=self.dir)
        self.proc = subprocess.Popen(
            [program, "-s", "-c", "unix_socket", "-S", self.socket, "-t", "30", "-C", os.path.join(self.dir, "cfg"),
             "-P", os.path.join(self.dir, "pid"), "-L", self.dir],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 5
        while time.time() < deadline and not os.path.exists(self.socket):
            if self.proc.poll() is not None:
                return "speech-dispatcher ended at its start"
            time.sleep(0.02)
        if not os.path.exists(self.socket):
            return "speech-dispatcher's socket did not come up"
        return ""

    def texts(self):
        try:
            return open(self.said, encoding="utf-8", errors="replace").read().splitlines()
        except OSError:
            return []

    def stop(self):
        stop_process(self.proc)
        shutil.rmtree(self.dir, ignore_errors=True)


def screenshot(env, work, png):
    """The screen as a PNG file, through the e2e test's own XWD reader."""
    if not shutil.which("xwd"):
        return
    sys.path.insert(0, HERE)
    from e2e_tav import read_xwd, write_png  # noqa: E402
    xwd = os.path.join(work, "screen.xwd")
    subprocess.run(["xwd", "-root", "-silent", "-out", xwd], env=env, timeout=30, check=True)
    shot = read_xwd(xwd)
    if shot:
        write_png(shot, png)
        print("screenshot:", png)


def settings(env):
    path = os.path.join(env["XDG_DATA_HOME"], "qor", "tav", "tav.ini")
    values = {}
    for line in open(path, "rb").read().decode("cp932", "replace").splitlines():
        key, sep, value = line.partition("=")
        if sep:
            # A value may be followed by a tab and its comment.
            values[key.strip()] = value.split("\t")[0].strip()
    return values


def main():
    build = os.path.abspath(sys.argv[1])
    tav = os.path.join(build, "stage", "tav")
    session = open_session("tav-e2e-services-")
    if not session:
        return SKIP
    work, env, xvfb = session
    editor = None
    brltty = Brltty(work)
    speech = SpeechDispatcher(work)
    try:
        reason = brltty.start(40)
        if reason:
            print("display part skipped:", reason)
        else:
            env["BRLAPI_HOST"] = brltty.host
            env["BRLAPI_AUTH"] = brltty.key
        why = speech.start()
        if why:
            print("speech part skipped:", why)
        else:
            env["SPEECHD_ADDRESS"] = "unix_socket:" + speech.socket
        display = not reason
        speaks = not why

        # A document in a folder of its own, named as a user names it.
        folder = os.path.join(work, "letters")
        os.makedirs(folder)
        doc = os.path.join(folder, "手紙.kq")
        write_document(doc)
        started = time.time()
        editor, window = start_editor(tav, env, work, [doc])

        def titled():
            for w in xdotool(env, "search", "--onlyvisible", "--pid", str(editor.pid), check=False).split():
                name = xdotool(env, "getwindowname", w, check=False)
                if "手紙.kq" in name:
                    return name
            return None
        print("title:", wait_for("the window's title to name the document", titled))

        if display:
            # The cursor line: ⠁⠃⠉⠙ and the line end, the cursor on ⠁ (dots 7
            # and 8 added), blanks, and "2-1" (line 2, cell 1) in braille at
            # the right end: ⠼⠃⠤⠼⠁.
            def shows(first_cell, tail):
                for cells in brltty.lines():
                    if len(cells) == 40 and cells[:5] == [first_cell[0], first_cell[1], "14", "145", "4568"] \
                            and cells[35:] == tail:
                        return cells
                return None
            cells = wait_for("the cursor line on the display",
                             lambda: shows(("178", "12"), ["3456", "12", "36", "3456", "1"]))
            if any(c for c in cells[5:35]):
                fail("cells between the line and the status are not blank: %s" % cells)
            print("display:", "|".join(cells))

        if speaks:
            first = wait_for("speech-dispatcher to be handed the editor's first words", speech.texts)
            print("spoken at the start:", first)
            if not all(t.startswith("ja:") for t in first):
                fail("the texts were not handed over as Japanese: %s" % first)

        # One cell to the right: the display's cursor cell and status follow,
        # and the new cell is spoken.
        before = len(speech.texts())
        xdotool(env, "key", "Right")
        if display:
            cells = wait_for("the cursor on the second cell",
                             lambda: shows(("1", "1278"), ["3456", "12", "36", "3456", "12"]))
            print("display after Right:", "|".join(cells))
        if speaks:
            wait_for("the cell under the cursor to be spoken", lambda: len(speech.texts()) > before)

        screenshot(env, work, os.path.join(build, "tav-services.png"))
        # With speech the first start chose commands by braille keys: the
        # File menu's last item (Exit) is reached by the arrow keys.
        xdotool(env, "key", "--delay", "150", "alt+f", "Up", "Return")
        try:
            code = editor.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the editor did not end after File, Exit")
        if code != 0:
            fail("the editor ended with %d: %s" % (code, editor.stdout.read().decode("utf-8", "replace")))
        print("the session took %.1fs" % (time.time() - started))

        values = settings(env)
        if display and (values.get("PinDisplayID") != "29" or values.get("PinDisplaySw") != "ON"):
            fail("the settings do not keep the display: %s" % values)
        if speaks and (values.get("VoiceID") != "14" or values.get("MSSAPIName") != "tavrec (tavrec)"):
            fail("the settings do not keep speech-dispatcher's voice: %s" % values)

        data = env["XDG_DATA_HOME"]
        entry = os.path.join(data, "applications", "tav-document.desktop")
        package = os.path.join(data, "mime", "packages", "tav-document.xml")
        for path in (entry, package):
            if not os.path.exists(path):
                fail("the document type was not registered: %s is missing" % path)
        if "MimeType=application/x-tav-document;" not in open(entry, encoding="utf-8").read():
            fail("the desktop entry does not open the document type")
        if shutil.which("update-mime-database"):
            globs = os.path.join(data, "mime", "globs2")
            if not os.path.exists(globs) or "application/x-tav-document:*.kq" not in open(globs).read():
                fail("the desktop's MIME cache does not know *.kq")
        print("ok")
        return 0
    finally:
        brltty.stop()
        speech.stop()
        close_session(editor, xvfb, work)


if __name__ == "__main__":
    sys.exit(main())
