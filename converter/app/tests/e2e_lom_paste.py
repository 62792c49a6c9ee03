#!/usr/bin/env python3
"""The editor's converted paste (Shift+Ctrl+V) with the converter installed
by its own start: the staged `lom` runs once (with no window) in the fresh
data folder and registers itself where the editor looks; then the editor's
paste test runs unchanged on that data folder.

Exit code 77 (skipped) only when the X server cannot start.
"""
import os
import subprocess
import sys
import time

sys.path.insert(
    0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "editor", "tests"))
import e2e_paste  # noqa: E402
from xsession import fail  # noqa: E402

KEY = "ミルベス for Windows".encode("cp932")


def register_by_starting_lom(data_home):
    lom = os.path.join(os.path.abspath(sys.argv[1]), "stage", "lom")
    env = dict(os.environ)
    env["XDG_DATA_HOME"] = data_home
    env["SPEECHD_ADDRESS"] = "unix_socket:" + os.path.join(data_home, "no-speechd.sock")
    program = subprocess.Popen([lom, "--headless"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    registry = os.path.join(data_home, "platform", "registry.dat")
    try:
        deadline = time.time() + 30
        while time.time() < deadline:
            if os.path.exists(registry) and KEY in open(registry, "rb").read():
                return
            if program.poll() is not None:
                break
            time.sleep(0.2)
        fail("the converter did not register itself as installed")
    finally:
        # With no window the converter waits for nothing more: it is ended.
        program.terminate()
        program.wait(timeout=30)


e2e_paste.write_registry = register_by_starting_lom

if __name__ == "__main__":
    sys.exit(e2e_paste.main())
