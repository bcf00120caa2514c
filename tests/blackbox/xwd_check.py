#!/usr/bin/env python3
"""Checks window dumps (xwd files): each is a real picture, not a blank or single-colour one, and each
differs from the one before it. Prints one line per file; exits 1 on the first that fails."""
import hashlib
import struct
import sys


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    pixels = data[header_size + ncolors * 12:]
    if bits_per_pixel != 32 or len(pixels) < bytes_per_line * height:
        raise ValueError(f"{path}: unexpected dump ({bits_per_pixel} bits a pixel, {len(pixels)} bytes)")
    return width, height, bytes_per_line, pixels


def main(paths):
    previous = None
    for path in paths:
        width, height, stride, pixels = read(path)
        colours = set()
        for y in range(0, height, 7):
            row = pixels[y * stride:(y * stride) + width * 4]
            for x in range(0, width, 7):
                colours.add(row[x * 4:x * 4 + 3])
        digest = hashlib.sha256(pixels[:stride * height]).hexdigest()
        print(f"{path}: {width}x{height}, {len(colours)} colours sampled")
        if len(colours) < 16:
            print(f"{path}: looks blank")
            return 1
        if digest == previous:
            print(f"{path}: the same picture as the one before")
            return 1
        previous = digest
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
