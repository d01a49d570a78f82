#!/usr/bin/env bash
# Lighthouse (pinned here with its lock file) on the browser build, once, as a phone: prints the
# mobile performance score and the timings it rests on. A measuring tool, not a test; CI runs none.
#   tools/lighthouse/run.sh [PAGE_FOLDER] [SERVER]   (default build/web, scripts/web_server.py)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
folder="$(realpath "${1:-$root/build/web}")"
server_script="$(realpath "${2:-$root/scripts/web_server.py}")"
cd "$here"
[ -d node_modules/lighthouse ] || npm ci --no-audit --no-fund --loglevel=error
out="$(mktemp -d)"
python3 "$server_script" --port 0 "$folder" >"$out/url" &
server=$!
trap 'kill "$server" 2>/dev/null; [ -n "${LIGHTHOUSE_KEEP:-}" ] && cp "$out/report.json" "$LIGHTHOUSE_KEEP"; rm -rf "$out"' EXIT
for _ in $(seq 50); do [ -s "$out/url" ] && break; sleep 0.1; done
CHROME_PATH="$(command -v chromium)" node_modules/.bin/lighthouse "$(cat "$out/url")" --quiet \
  --only-categories=performance --output=json --output-path="$out/report.json" \
  --chrome-flags="--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader"
node -e '
const r = require(process.argv[1]), a = r.audits;
const ms = (k) => `${(a[k].numericValue / 1000).toFixed(2)} s`;
console.log(`Lighthouse ${r.lighthouseVersion} mobile: performance ${Math.round(r.categories.performance.score * 100)}, ` +
            `total blocking time ${Math.round(a["total-blocking-time"].numericValue)} ms, first contentful paint ${ms("first-contentful-paint")}, ` +
            `largest contentful paint ${ms("largest-contentful-paint")}, time to interactive ${ms("interactive")}, ` +
            `bytes ${a["total-byte-weight"].numericValue}`);' "$out/report.json"
