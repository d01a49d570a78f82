#!/usr/bin/env python3
"""A small static server for the browser build: web_server.py [--host H] [--port N] FOLDER.
Prints the page's URL once it listens (port 0: the system picks one).

A file with a precompressed copy beside it (NAME.br, NAME.gz) is sent as that copy when the
browser accepts its encoding and the copy is not older than the file, so a stale copy never
serves old bytes. Versioned files (NAME.0123456789.EXT) never change and are cached for good;
everything else is checked again at every load, so a rebuilt game is picked up by a reload."""
import argparse
import functools
import http.server
import os
import re
import socket
import sys

# The build's content-hashed names: ten hex digits before the extension.
VERSIONED = re.compile(r"\.[0-9a-f]{10}\.[A-Za-z0-9]+$")
# Preferred first: brotli is smaller, gzip is what every browser takes over plain HTTP.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The codings an Accept-Encoding header allows (q=0 refuses one; '*' allows the rest)."""
    allowed, refused, star = set(), set(), False
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        if not name:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if name == "*":
            star = q > 0
        elif q > 0:
            allowed.add(name)
        else:
            refused.add(name)
    if star:
        allowed |= {name for name, _ in ENCODINGS} - refused
    return allowed


def precompressed(path, accept_header):
    """The (coding, path) of the copy to send for `path`, or None to send the file itself."""
    allowed = accepted_encodings(accept_header)
    try:
        source = os.stat(path).st_mtime_ns
    except OSError:
        return None
    for coding, suffix in ENCODINGS:
        if coding not in allowed:
            continue
        try:
            if os.stat(path + suffix).st_mtime_ns >= source:
                return coding, path + suffix
        except OSError:
            pass
    return None


def cache_control(path):
    if VERSIONED.search(os.path.basename(path)):
        return "public, max-age=31536000, immutable"
    return "no-cache"


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        # The folder's page, as the base class finds it, but through the copies too.
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self._cache = "no-cache"
            return super().send_head()
        self._cache = cache_control(path)
        variant = precompressed(path, self.headers.get("Accept-Encoding"))
        if variant is None:
            return self._send_file(path, None)
        return self._send_file(variant[1], variant[0], self.guess_type(path))

    def _send_file(self, path, coding, content_type=None):
        try:
            f = open(path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", content_type or self.guess_type(path))
            self.send_header("Content-Length", str(size))
            if coding:
                self.send_header("Content-Encoding", coding)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def end_headers(self):
        self.send_header("Cache-Control", getattr(self, "_cache", "no-cache"))
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("folder")
    a = parser.parse_args()
    server_class = http.server.ThreadingHTTPServer
    if ":" in a.host:
        server_class.address_family = socket.AF_INET6
    server = server_class((a.host, a.port), functools.partial(Handler, directory=a.folder))
    port = server.server_address[1]
    shown = "127.0.0.1" if a.host in ("0.0.0.0", "") else a.host
    print(f"http://{shown}:{port}/", flush=True)
    if a.host == "0.0.0.0":
        print("listening on every address: on a phone in the same network, open http://THIS-MACHINE'S-ADDRESS:"
              f"{port}/", file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
