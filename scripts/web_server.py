#!/usr/bin/env python3
"""A small static server for the browser build: web_server.py [--host H] [--port N] FOLDER.
Prints the page's URL once it listens (port 0: the system picks one)."""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # A rebuilt game is picked up by a reload.
        self.send_header("Cache-Control", "no-cache")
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
