#!/usr/bin/env python3
"""Writes a Windows .ico holding the given PNG images as they are (the
format Windows reads since Vista). Usage: make_ico.py OUT.ico A.png B.png ..."""
import struct
import sys


def size_of(png):
    width, height = struct.unpack(">II", png[16:24])
    return width, height


def main():
    out, files = sys.argv[1], sys.argv[2:]
    images = [open(f, "rb").read() for f in files]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for png in images:
        w, h = size_of(png)
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    with open(out, "wb") as f:
        f.write(header + entries + data)


main()
