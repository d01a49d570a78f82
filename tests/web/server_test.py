#!/usr/bin/env python3
"""scripts/web_server.py over real HTTP: a precompressed copy is sent by Accept-Encoding only while
it is not older than its file; versioned names are cached for good, the rest checked at each load."""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web_server.py")
CODE = "pocket-heist.0123456789.js"


class WebServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.put(CODE, b"the code " * 50, br=b"BROTLI", gz=gzip.compress(b"the code " * 50))
        cls.put("index.html", b"<!doctype html>", gz=gzip.compress(b"<!doctype html>"))
        cls.server = subprocess.Popen([sys.executable, SERVER, "--port", "0", cls.folder.name],
                                      stdout=subprocess.PIPE, text=True)
        url = cls.server.stdout.readline().strip()
        cls.port = int(url.rsplit(":", 1)[1].strip("/"))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.folder.cleanup()

    @classmethod
    def put(cls, name, data, br=None, gz=None, variants_older=False):
        path = os.path.join(cls.folder.name, name)
        with open(path, "wb") as f:
            f.write(data)
        for suffix, body in ((".br", br), (".gz", gz)):
            if body is not None:
                with open(path + suffix, "wb") as f:
                    f.write(body)
        # Copies made after the file, or (a rebuilt file beside old copies) before it.
        t = os.stat(path).st_mtime_ns
        for suffix, body in ((".br", br), (".gz", gz)):
            if body is not None:
                shift = -2_000_000_000 if variants_older else 1_000_000
                os.utime(path + suffix, ns=(t + shift, t + shift))

    def get(self, name, accept=None, method="GET"):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request(method, "/" + name, headers={"Accept-Encoding": accept} if accept is not None else {})
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_the_copy_the_browser_accepts_is_sent_with_its_encoding(self):
        cases = [
            ("gzip, deflate, br", "br", b"BROTLI"),
            ("br;q=1.0, gzip;q=0.8", "br", b"BROTLI"),
            ("gzip, deflate", "gzip", None),
            ("br;q=0, gzip", "gzip", None),
            ("*", "br", b"BROTLI"),
            ("*, br;q=0", "gzip", None),
            ("identity", None, b"the code " * 50),
            ("", None, b"the code " * 50),
            (None, None, b"the code " * 50),
            ("gzip;q=0, br;q=0", None, b"the code " * 50),
        ]
        for accept, coding, body in cases:
            with self.subTest(accept=accept):
                r, got = self.get(CODE, accept)
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader("Content-Encoding"), coding)
                self.assertEqual(r.getheader("Content-Type"), "text/javascript")
                self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(int(r.getheader("Content-Length")), len(got))
                if coding == "gzip":
                    self.assertEqual(gzip.decompress(got), b"the code " * 50)
                else:
                    self.assertEqual(got, body)

    def test_a_copy_older_than_its_file_is_never_sent(self):
        name = "pocket-heist.abcdef0123.wasm"
        self.put(name, b"new wasm", br=b"OLD BROTLI", gz=gzip.compress(b"old wasm"), variants_older=True)
        for accept in ("gzip, deflate, br", "gzip"):
            with self.subTest(accept=accept):
                r, got = self.get(name, accept)
                self.assertIsNone(r.getheader("Content-Encoding"))
                self.assertEqual(got, b"new wasm")
                self.assertEqual(r.getheader("Content-Type"), "application/wasm")
        # A fresh gzip copy beside a stale brotli one: the gzip one serves a brotli browser.
        self.put("stale-br.js", b"fresh", br=b"STALE", variants_older=True)
        path = os.path.join(self.folder.name, "stale-br.js.gz")
        with open(path, "wb") as f:
            f.write(gzip.compress(b"fresh"))
        r, got = self.get("stale-br.js", "gzip, br")
        self.assertEqual(r.getheader("Content-Encoding"), "gzip")
        self.assertEqual(gzip.decompress(got), b"fresh")

    def test_versioned_files_are_cached_for_good_and_the_page_is_checked_each_load(self):
        cases = [(CODE, "public, max-age=31536000, immutable"), ("index.html", "no-cache"), ("", "no-cache"),
                 ("manifest.webmanifest", "no-cache"), ("missing.0123456789.js", "no-cache")]
        self.put("manifest.webmanifest", b"{}")
        for name, cache in cases:
            with self.subTest(name=name):
                r, _ = self.get(name, "gzip")
                self.assertEqual(r.getheader("Cache-Control"), cache)
        r, _ = self.get("missing.0123456789.js", "gzip")
        self.assertEqual(r.status, 404)

    def test_the_folder_is_its_page_compressed_too(self):
        r, got = self.get("", "gzip")
        self.assertEqual((r.status, r.getheader("Content-Encoding")), (200, "gzip"))
        self.assertEqual(gzip.decompress(got), b"<!doctype html>")

    def test_a_head_request_describes_the_copy_without_a_body(self):
        r, got = self.get(CODE, "br", method="HEAD")
        self.assertEqual((r.status, r.getheader("Content-Encoding"), r.getheader("Content-Length"), got),
                         (200, "br", str(len(b"BROTLI")), b""))


if __name__ == "__main__":
    unittest.main()
