#!/usr/bin/python3
"""Packs the game data for the page in two parts: what the loading screen and the menus need, preloaded
with the page's code, and the rest, which the page fetches once its first menu is up (late_data.js).

    pack_data.py DESKTOP_DATA_DIR FIRST_DIR LATE_DIR FONT

- Every sound but the shortest becomes Ogg Vorbis (the browser decodes it; the music would otherwise be
  most of the download).
- The first part holds the track sources, palettes, names, ads, the button click and the interface font cut
  down to the Latin-1 glyphs the page draws (fontTools, Debian's python3-fonttools).
- The late part holds the levels and the race's and the menus' sounds, as files of their own, and the first
  part an index of them (late.json): each one's place in the game's file system, its size, and for a sound
  the rate, channels and frames its file's headers give, so the game times a race by a piece whose bytes
  are still on their way.
"""
import json
import os
import shutil
import struct
import subprocess
import sys

EARLY_SOUNDS = {"button_click.wav"}  # the menus' one sound
SHORTEST_OGG = 100000  # bytes: a shorter sound stays a WAV (decoding it would gain little)


def wav_probe(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    at, rate, channels, align = 12, 0, 0, 0
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"fmt ":
            channels, rate = struct.unpack("<HI", data[at + 10:at + 16])
            align = struct.unpack("<H", data[at + 20:at + 22])[0]
        elif kind == b"data":
            return {"rate": rate, "channels": channels, "frames": min(size, len(data) - at - 8) // align}
        at += 8 + size + (size & 1)
    raise ValueError(f"{path}: no sound data")


def ogg_probe(path):
    """The rate and channels of the Vorbis identification packet, the frames of the last page's granule."""
    with open(path, "rb") as f:
        data = f.read()
    segments = data[26]
    packet = data[27 + segments:27 + segments + 19]
    if packet[:7] != b"\x01vorbis":
        raise ValueError(f"{path}: not Ogg Vorbis")
    channels, rate = packet[11], struct.unpack("<I", packet[12:16])[0]
    at, frames = 0, 0
    while at + 27 <= len(data) and data[at:at + 4] == b"OggS":
        count = data[at + 26]
        body = sum(data[at + 27:at + 27 + count])
        granule = struct.unpack("<Q", data[at + 6:at + 14])[0]
        if granule != 0xFFFFFFFFFFFFFFFF:
            frames = granule
        at += 27 + count + body
    return {"rate": rate, "channels": channels, "frames": frames}


def replace_dir(new, dst):
    shutil.rmtree(dst, ignore_errors=True)
    os.replace(new, dst)


def main():
    src, first, late, font = sys.argv[1:5]
    first_new, late_new = first + ".new", late + ".new"
    for d in (first_new, late_new):
        shutil.rmtree(d, ignore_errors=True)
    shutil.copytree(src, first_new)
    os.makedirs(late_new)
    os.makedirs(os.path.join(first_new, "fonts"), exist_ok=True)
    subprocess.run(["/usr/bin/python3", "-m", "fontTools.subset", font, "--unicodes=U+0020-00FF", "--no-hinting",
                    "--drop-tables+=FFTM", "--output-file=" + os.path.join(first_new, "fonts", "interface.ttf")],
                   check=True)

    index = []
    audio = os.path.join(first_new, "audio")
    for name in sorted(os.listdir(audio)):
        path = os.path.join(audio, name)
        if name.endswith(".wav") and os.path.getsize(path) > SHORTEST_OGG:
            ogg = path[:-4] + ".ogg"
            subprocess.run(["oggenc", "--quiet", "-q", "3", "-o", ogg, path], check=True)
            os.remove(path)
            path, name = ogg, name[:-4] + ".ogg"
        if name in EARLY_SOUNDS:
            continue
        probe = ogg_probe(path) if name.endswith(".ogg") else wav_probe(path)
        index.append({"file": "audio/" + name, "bytes": os.path.getsize(path), **probe})
    levels = os.path.join(first_new, "levels")
    for name in sorted(os.listdir(levels)):
        index.append({"file": "levels/" + name, "bytes": os.path.getsize(os.path.join(levels, name))})
    for entry in index:
        os.makedirs(os.path.dirname(os.path.join(late_new, entry["file"])), exist_ok=True)
        os.replace(os.path.join(first_new, entry["file"]), os.path.join(late_new, entry["file"]))
    with open(os.path.join(first_new, "late.json"), "w") as f:
        json.dump(index, f, indent=1)
    replace_dir(first_new, first)
    replace_dir(late_new, late)


if __name__ == "__main__":
    main()
