#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Packs PNG pictures into one Windows icon file (.ico), each size as a PNG
entry, as Windows takes them since Vista.

    make_ico.py OUT.ico 16.png 32.png ... 256.png
"""
import struct
import sys


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: make_ico.py OUT.ico PNG...\n")
        return 2
    pictures = []
    for path in argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
            sys.stderr.write(f"make_ico.py: {path} is no PNG file\n")
            return 1
        width, height = struct.unpack(">II", data[16:24])
        if width > 256 or height > 256:
            sys.stderr.write(f"make_ico.py: {path} is larger than 256 pixels\n")
            return 1
        pictures.append((width, height, data))
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, blobs = b"", b""
    for width, height, data in pictures:
        # 0 stands for 256; 32 bits per pixel for the PNG entries.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(argv[1], "wb") as f:
        f.write(header + entries + blobs)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
