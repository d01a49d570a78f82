#!/usr/bin/env python3
"""Makes the page's folder from what the browser build wrote: bundle.py BUILT_FOLDER PAGE_FOLDER.

The code, the data and the page script get names of their content's hash, so a host can cache
them for good and a new build is never mixed with an old one; index.html (never cached) names
them and the data file is asked for at once. Every file that compresses gets a brotli and a gzip copy
beside it (Debian's brotli and gzip), made after the file so a server can tell a stale one."""
import hashlib
import json
import os
import shutil
import subprocess
import sys

VERSIONED = ("pocket-heist.js", "pocket-heist.wasm", "pocket-heist.data", "page.js")
PLAIN = ("manifest.webmanifest", "icon-192.png", "icon-512.png")
ALREADY_COMPRESSED = (".png",)


def versioned_name(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:10]}{ext}"


def compress(path):
    # -n: no name or time inside, so the same build gives the same bytes.
    with open(path + ".gz", "wb") as out:
        subprocess.run(["gzip", "-9", "-n", "-c", path], stdout=out, check=True)
    subprocess.run(["brotli", "-q", "11", "-f", "-o", path + ".br", path], check=True)


def main():
    built, page = sys.argv[1], sys.argv[2]
    os.makedirs(page, exist_ok=True)
    names, sizes, written = {}, {}, []
    for name in VERSIONED:
        with open(os.path.join(built, name), "rb") as f:
            data = f.read()
        names[name] = versioned_name(name, data)
        sizes[name] = len(data)
        target = os.path.join(page, names[name])
        if not os.path.exists(target):
            shutil.copyfile(os.path.join(built, name), target)
        written.append(names[name])
    for name in PLAIN:
        shutil.copyfile(os.path.join(built, name), os.path.join(page, name))
        written.append(name)

    with open(os.path.join(built, "index.html"), encoding="utf-8") as f:
        html = f.read()
    bundle = {"code": names["pocket-heist.js"], "wasm": names["pocket-heist.wasm"],
              "data": names["pocket-heist.data"],
              "sizes": {"wasm": sizes["pocket-heist.wasm"], "data": sizes["pocket-heist.data"]}}
    # The data file is small and asked for late (by the code): it comes at once. The code and the
    # wasm are asked for by page.js once the loading screen is painted.
    head = "\n".join([
        f'<link rel="preload" href="{names["pocket-heist.data"]}" as="fetch" crossorigin>',
        f"<script>var heistBundle = {json.dumps(bundle)};</script>",
    ])
    for marker in ("<!-- bundle -->", '<script src="page.js"></script>'):
        if marker not in html:
            sys.exit(f"bundle.py: index.html has no {marker}")
    html = html.replace("<!-- bundle -->", head).replace(
        '<script src="page.js"></script>', f'<script src="{names["page.js"]}"></script>')
    with open(os.path.join(page, "index.html"), "w", encoding="utf-8") as f:
        f.write(html)
    written.append("index.html")

    # What an older build left is removed, so the folder holds one game.
    keep = set(written) | {n + s for n in written for s in (".br", ".gz")} | {"SOURCES.txt"}
    for name in os.listdir(page):
        if name not in keep and os.path.isfile(os.path.join(page, name)):
            os.remove(os.path.join(page, name))
    for name in written:
        if not name.endswith(ALREADY_COMPRESSED):
            path = os.path.join(page, name)
            variant = path + ".br"
            if not os.path.exists(variant) or os.stat(variant).st_mtime_ns < os.stat(path).st_mtime_ns:
                compress(path)


if __name__ == "__main__":
    main()
