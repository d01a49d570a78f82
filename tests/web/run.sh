#!/usr/bin/env bash
# The browser build's test: builds build/web/, installs the locked DevTools client and plays the
# page in headless Chromium (page.test.js).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh build
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
node page.test.js ../../build/web
