#!/usr/bin/env python3
"""End-to-end: a kanji file name typed through the editor's own input method.
The staged editor runs under Xvfb; real X keys open the save dialog (File,
Save) on a new document, open the input method in the file-name field with
the 半角/全角 key (the grave key's place), type romaji, convert them with
Space, commit with Enter and confirm the dialog with Enter. The document
must be saved under the converted name with the document type's
extension, 日本.KQ, in the dialog's folder.

Exit code 77 (skipped) when Xvfb or xdotool is missing, or when Anthy's
dictionary is not installed (the input method cannot start).
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import SKIP, close_session, exit_editor, fail, open_session, start_editor, xdotool  # noqa: E402

ANTHY_DICTIONARY = "/usr/share/anthy/anthy.dic"


def main():
    build = os.path.abspath(sys.argv[1])
    tav = os.path.join(build, "stage", "tav")
    if not os.path.exists(ANTHY_DICTIONARY):
        print("skipped: Anthy's dictionary (anthy-common) is not installed")
        return SKIP
    session = open_session("tav-e2e-ime-")
    if not session:
        return SKIP
    work, env, xvfb = session
    env.pop("TAV_IME", None)  # the editor's own input method, not the desktop's
    editor = None
    try:
        editor, _ = start_editor(tav, env, work)
        # File menu, Save: the new document has no name yet, so the file
        # dialog asks for one, the name field focused, in the home folder
        # (the work folder here).
        xdotool(env, "key", "--delay", "150", "alt+f")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "s")
        time.sleep(1.0)
        # 半角/全角 opens the input method; romaji make kana, Space converts
        # them, Enter commits the conversion into the field, and the next
        # Enter (nothing composed) is the dialog's OK.
        xdotool(env, "key", "--delay", "150", "grave")
        time.sleep(0.3)
        xdotool(env, "key", "--delay", "120", "n", "i", "h", "o", "n")
        time.sleep(0.3)
        xdotool(env, "key", "--delay", "150", "space")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "Return")
        time.sleep(0.5)
        xdotool(env, "key", "--delay", "150", "Return")
        doc = os.path.join(work, "日本.KQ")
        deadline = time.time() + 20
        while time.time() < deadline and not os.path.exists(doc):
            time.sleep(0.2)
        if not os.path.exists(doc):
            saved = sorted(n for n in os.listdir(work) if n.lower().endswith(".kq"))
            editor.kill()
            fail("the document was not saved as %s (saved: %s): %s"
                 % (doc, saved, editor.stdout.read().decode("utf-8", "replace")))
        time.sleep(0.5)
        data = open(doc, "rb").read()
        if len(data) < 256 + 2 or data[9] != 0x13:
            fail("the document saved as 日本.KQ is not a native document (%d bytes)" % len(data))
        exit_editor(env, editor)
        editor = None
        print("ok: the name typed as romaji, converted and committed in the file dialog saved %s" % doc)
        return 0
    finally:
        close_session(editor, xvfb, work)


if __name__ == "__main__":
    sys.exit(main())
