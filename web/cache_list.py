#!/usr/bin/env python3
"""Writes the page's service worker: cache_list.py PAGE_FOLDER.

The worker (web/sw.js) caches every file of the page's folder, whatever the build named them:
the list is made here from the folder itself, each file with its SHA-256 (the worker checks the
bytes it caches against it), and the cache's version is a hash of the list and the worker. Left
out: the compressed copies (a browser asks for the file and the server picks the copy), the
build's record of its sources, and the worker itself."""
import base64
import hashlib
import json
import os
import sys

SKIPPED_SUFFIXES = (".br", ".gz")
SKIPPED_NAMES = ("sw.js", "SOURCES.txt")


def page_files(folder):
    """name -> 'sha256-BASE64' for every file the page may load, by its path under the folder."""
    files = {}
    for top, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(top, name)
            rel = os.path.relpath(path, folder).replace(os.sep, "/")
            if rel in SKIPPED_NAMES or name.endswith(SKIPPED_SUFFIXES):
                continue
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).digest()
            files[rel] = "sha256-" + base64.b64encode(digest).decode("ascii")
    return files


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: cache_list.py PAGE_FOLDER")
    folder = sys.argv[1]
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    files = page_files(folder)
    if "index.html" not in files:
        sys.exit(f"cache_list.py: {folder} has no index.html")
    listing = json.dumps(files, indent=1, sort_keys=True)
    version = hashlib.sha256((listing + worker).encode("utf-8")).hexdigest()[:16]
    head = (f"'use strict';\n// Written by web/cache_list.py: this build's files.\n"
            f"var HEIST_VERSION = '{version}';\nvar HEIST_FILES = {listing};\n\n")
    with open(os.path.join(folder, "sw.js"), "w", encoding="utf-8") as f:
        f.write(head + worker)
    print(f"cache_list.py: {len(files)} files, version {version}", file=sys.stderr)


if __name__ == "__main__":
    main()
