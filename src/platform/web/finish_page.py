#!/usr/bin/env python3
"""Finishes the browser build's page after each link: the home-screen icons (drawn here), the manifest, and
the service worker that keeps the game's files for offline play.

    finish_page.py BUILD_FOLDER SERVICE_WORKER_TEMPLATE

Every file the page loads is named with the build's version (a hash of their contents): the page asks for
"index.wasm?v=<version>", and so on, and the service worker keeps them in a cache of that version. A URL
therefore always means one build's bytes, so a page never mixes files of two builds, and a new build's
worker fills a new cache whole before it replaces the old one.
"""
import hashlib
import json
import os
import re
import struct
import sys
import zlib

NAME = "Lane Racer"  # as the title screen spells it
BACKGROUND = "#111111"
THEME = "#1d2b3a"
# Loaded by the page in this order; the worker's script only with threads.
FILES = ["index.js", "index.wasm", "index.data", "index.worker.js"]
ICONS = [192, 512]


def png(size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel(x / size, y / size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def icon_pixel(u, v):
    """A three-lane road running to the horizon under a dusk sky, a red car in the middle lane. Drawn
    within the middle 80% so that a phone's round or squircle mask keeps it whole."""
    sky = (29, 43, 58)
    horizon = 0.38
    if v < horizon:
        glow = max(0.0, 1 - (horizon - v) / horizon)
        return bytes((int(sky[0] + 140 * glow ** 3), int(sky[1] + 70 * glow ** 3), int(sky[2] + 30 * glow ** 3)))
    depth = (v - horizon) / (1 - horizon)  # 0 at the horizon, 1 at the bottom
    half = 0.04 + 0.5 * depth               # the road's half width
    x = (u - 0.5) / half                    # -1..1 across the road
    if abs(x) > 1:
        return bytes((40, 80, 50))
    car = abs(x) < 0.22 and 0.72 < v < 0.86
    if car:
        return bytes((210, 40, 40)) if v > 0.76 else bytes((120, 20, 20))
    line = min(abs(abs(x) - 1 / 3), abs(abs(x) - 1)) < 0.035
    dash = int((1 / (depth + 0.08)) * 3) % 2 == 0
    if abs(x) > 0.95 or (line and dash):
        return bytes((235, 235, 225))
    return bytes((70, 72, 80))


def main():
    folder, template = sys.argv[1], sys.argv[2]
    files = [f for f in FILES if os.path.exists(os.path.join(folder, f))]
    for size in ICONS:
        path = os.path.join(folder, f"icon-{size}.png")
        with open(path + ".new", "wb") as f:
            f.write(png(size, icon_pixel))
        os.replace(path + ".new", path)
    manifest = {
        "name": NAME, "short_name": NAME, "start_url": "./", "scope": "./", "display": "fullscreen",
        "orientation": "any", "background_color": BACKGROUND, "theme_color": THEME,
        "icons": [{"src": f"icon-{s}.png", "sizes": f"{s}x{s}", "type": "image/png", "purpose": "any maskable"}
                  for s in ICONS],
    }
    with open(os.path.join(folder, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=1)

    # The data the page fetches after its first menu (pack_data.py), kept by the worker too.
    late = sorted(os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")
                  for d, _, names in os.walk(os.path.join(folder, "late")) for f in names)
    digest = hashlib.sha256()
    for name in files + late + [f"icon-{s}.png" for s in ICONS]:
        with open(os.path.join(folder, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(template) as f:
        digest.update(f.read().encode())
    page_path = os.path.join(folder, "index.html")
    with open(page_path) as f:
        page = f.read()
    # The page's own text, less its version stamps, is part of the build too.
    page = re.sub(r'(src|href)="(index\.(js|wasm|data))(\?v=[0-9a-f]*)?"', r'\1="\2"', page)
    page = re.sub(r"racingBuild = '[0-9a-f]*'", "racingBuild = ''", page)
    digest.update(page.encode())
    version = digest.hexdigest()[:16]

    page = re.sub(r'(src|href)="(index\.(js|wasm|data))"', rf'\1="\2?v={version}"', page)
    page = page.replace("racingBuild = ''", f"racingBuild = '{version}'")
    with open(page_path + ".new", "w") as f:
        f.write(page)
    os.replace(page_path + ".new", page_path)

    kept = ["./", "manifest.webmanifest"] + [f"icon-{s}.png" for s in ICONS] + [f"{n}?v={version}" for n in files + late]
    with open(template) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(kept))
    with open(os.path.join(folder, "sw.js"), "w") as f:
        f.write(worker)
    print(f"page version {version}")


if __name__ == "__main__":
    main()
