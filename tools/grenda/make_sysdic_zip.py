#!/usr/bin/env python3
"""Writes the system dictionary archive that grenda unpacks.

Usage: make_sysdic_zip.py OUT NAME=PATH...

Each file goes into the archive's top folder "sysdic/" under NAME. The
archive is the same for the same files: entries in the order given, with a
fixed time stamp.
"""
import os
import sys
import zipfile

out, pairs = sys.argv[1], sys.argv[2:]
tmp = out + ".tmp"
with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as archive:
    folder = zipfile.ZipInfo("sysdic/", date_time=(1980, 1, 1, 0, 0, 0))
    folder.external_attr = (0o40755 << 16) | 0x10
    archive.writestr(folder, b"")
    for pair in pairs:
        name, path = pair.split("=", 1)
        with open(path, "rb") as f:
            data = f.read()
        info = zipfile.ZipInfo("sysdic/" + name, date_time=(1980, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        mode = 0o755 if os.access(path, os.X_OK) else 0o644
        info.external_attr = (0o100000 | mode) << 16
        archive.writestr(info, data)
os.replace(tmp, out)
