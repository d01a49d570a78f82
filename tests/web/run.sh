#!/usr/bin/env bash
# The browser build's test: builds build/web/, checks the page's server (server_test.py), installs
# the locked DevTools client and plays the page in headless Chromium (page.test.js).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh build
python3 tests/web/server_test.py
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
node page.test.js ../../build/web
node offline.test.js ../../build/web
