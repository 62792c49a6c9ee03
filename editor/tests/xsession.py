"""What the end-to-end tests share: a virtual X display, the staged editor
started in a fresh data folder, and real key events through xdotool."""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def xdotool(env, *args, check=True):
    r = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=30)
    if check and r.returncode != 0:
        fail("xdotool %s: %s" % (" ".join(args), r.stderr.strip()))
    return r.stdout.strip()


def missing_tools():
    """The name of a needed tool that is not installed, or None."""
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            return tool
    return None


def fresh_env(prefix):
    """A work folder and an environment whose data folder is empty."""
    work = tempfile.mkdtemp(prefix=prefix)
    env = dict(os.environ)
    env["XDG_DATA_HOME"] = os.path.join(work, "data")
    env["HOME"] = work
    env.pop("WAYLAND_DISPLAY", None)
    # A first start looks for a speech service and a braille service; the
    # machine's own are not the tests' (a test that wants one starts it
    # privately and points these at it).
    env["SPEECHD_ADDRESS"] = "unix_socket:" + os.path.join(work, "no-speechd.sock")
    env["BRLAPI_HOST"] = ":77"
    env["BRLAPI_AUTH"] = os.path.join(work, "no-brlapi.key")
    os.makedirs(env["XDG_DATA_HOME"])
    return work, env


def start_xvfb(env):
    """Starts Xvfb and sets DISPLAY in env; returns the server, or None.

    The server picks a free display itself and writes its number to us:
    choosing a number first races with other X servers starting at the same
    time, and a slow server start was taken for a failed one."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.time() + 30
    while time.time() < deadline and not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.time()))
        if not ready:
            break
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        xvfb.kill()
        return None
    env["DISPLAY"] = ":" + number.strip().decode()
    # On a loaded machine a client may still be turned away just after the
    # server named its display: wait until it answers one.
    deadline = time.time() + 30
    while time.time() < deadline:
        r = subprocess.run(["xdotool", "getdisplaygeometry"], env=env, capture_output=True, timeout=30)
        if r.returncode == 0:
            return xvfb
        time.sleep(0.2)
    xvfb.kill()
    return None


def start_editor(tav, env, work, args=()):
    """Starts the editor (with `args` on its command line) and gives its
    window the keyboard focus."""
    editor = None
    for attempt in range(3):
        editor = subprocess.Popen([tav, *args], env=env, cwd=work, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            code = editor.wait(timeout=1.0)
        except subprocess.TimeoutExpired:
            break
        out = editor.stdout.read().decode("utf-8", "replace")
        # A display that refused the window's connection under load is asked
        # again; any other early end is a failure of the editor.
        if code == 0 or "Cannot open a window" not in out or attempt == 2:
            fail("the editor ended at its start (%d): %s" % (code, out))
        time.sleep(1.0)
    window = None
    deadline = time.time() + 60
    while time.time() < deadline and editor.poll() is None:
        out = xdotool(env, "search", "--onlyvisible", "--pid", str(editor.pid), check=False)
        if out:
            # SDL may put a window up and then make it again with the
            # renderer's visual: take the window only once the list has held
            # still, and the newest of them.
            time.sleep(0.5)
            again = xdotool(env, "search", "--onlyvisible", "--pid", str(editor.pid), check=False)
            if again == out:
                window = out.split()[-1]
                break
            continue
        time.sleep(0.2)
    if not window:
        out = editor.stdout.read().decode("utf-8", "replace") if editor.poll() is not None else ""
        editor.kill()
        fail("the editor's window did not appear: %s" % out)
    # Ask for the focus until the server says the window has it; the waiting
    # forms of xdotool can block for good on a window that does not take it.
    deadline = time.time() + 20
    while time.time() < deadline:
        xdotool(env, "windowfocus", window, check=False)
        time.sleep(0.2)
        if xdotool(env, "getwindowfocus", check=False) == window:
            break
    time.sleep(1.0)
    return editor, window


def exit_editor(env, editor):
    """File menu, Exit; the editor must end cleanly."""
    xdotool(env, "key", "--delay", "150", "alt+f")
    time.sleep(0.5)
    xdotool(env, "key", "--delay", "150", "x")
    try:
        code = editor.wait(timeout=30)
    except subprocess.TimeoutExpired:
        editor.kill()
        fail("the editor did not end after File, Exit")
    if code != 0:
        fail("the editor ended with %d: %s" % (code, editor.stdout.read().decode("utf-8", "replace")))


def braille_settings(tav, env, work):
    """Runs the editor once so that it writes its settings file, then sets
    there the input method to the six keys and the input characters to
    braille, for the runs that type braille."""
    os.makedirs(os.path.join(env["XDG_DATA_HOME"], "qor", "tav"), exist_ok=True)
    editor, _ = start_editor(tav, env, work)
    exit_editor(env, editor)
    settings = os.path.join(env["XDG_DATA_HOME"], "qor", "tav", "tav.ini")
    if not os.path.exists(settings):
        fail("the first run wrote no settings file")
    data = open(settings, "rb").read()
    data, n = re.subn(rb"(?m)^InputCharMode=\d", b"InputCharMode=0", data)
    data, m = re.subn(rb"(?m)^InputMode=\d", b"InputMode=0", data)
    if n != 1 or m != 1:
        fail("the settings file has no input settings")
    open(settings, "wb").write(data)


def open_session(prefix):
    """A fresh work folder, environment and X server: (work, env, xvfb), or
    None after saying why the test is skipped."""
    tool = missing_tools()
    if tool:
        print("skipped: %s is not installed" % tool)
        return None
    work, env = fresh_env(prefix)
    xvfb = start_xvfb(env)
    if not xvfb:
        shutil.rmtree(work, ignore_errors=True)
        print("skipped: Xvfb cannot start")
        return None
    return work, env, xvfb


def close_session(editor, xvfb, work):
    """Ends whatever the test left running and removes its work folder."""
    if editor and editor.poll() is None:
        editor.kill()
    if xvfb:
        xvfb.kill()
    shutil.rmtree(work, ignore_errors=True)
