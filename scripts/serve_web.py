#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 only, compressed with gzip where the browser accepts it, with the
headers the page's threads need (cross-origin isolation), or with --plain none of them, as a site that frames
the game may serve it (the build in embed/ has no threads and needs none). A file asked for with its build's
version ("index.wasm?v=...") never changes, so the browser may keep it; the page and its worker's script
are asked again on every visit.

    serve_web.py FOLDER [PORT] [--plain]     (PORT 0 or none: any free port; the address is printed)
"""
import gzip
import http.server
import os
import sys

COMPRESSED = {".html", ".js", ".wasm", ".data", ".json", ".lane", ".wav"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}
    cache = {}
    isolated = True

    def end_headers(self):
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        versioned = "?v=" in self.path or "&v=" in self.path
        self.send_header("Cache-Control", "max-age=31536000, immutable" if versioned else "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if ext not in COMPRESSED or "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().do_GET()
        stamp = os.stat(path).st_mtime_ns
        body = self.cache.get((path, stamp))
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 6)
            self.cache[(path, stamp)] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    args = [a for a in sys.argv[1:] if a != "--plain"]
    Handler.isolated = "--plain" not in sys.argv[1:]
    folder = args[0]
    port = int(args[1]) if len(args) > 1 else 0
    os.chdir(folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
