// What the browser tests share: the page's server, Debian's Chromium, a phone's context, the
// game's state as the page reports it, and a watch on every page's console.
'use strict';
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const path = require('node:path');

const folder = path.resolve(process.argv[2] || path.join(__dirname, '../../build/web'));
const repo = path.resolve(__dirname, '../..');
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// ---- the server and the browser
// The page's folder served on a port of the system's choice (`dir`: another folder than the build's).
function serve(dir = folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(repo, 'scripts/web_server.py'), '--host', '127.0.0.1', '--port', '0', dir],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.once('data', (line) => resolve({ server, url: String(line).trim() }));
  });
}

function findChromium() {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

const problems = [];  // console errors and page errors, from every page
function watch(page, name) {
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`${name}: console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`${name}: page error: ${e.message}`));
}

const shown = new Set();  // every text the game drew, on every page
const state = async (page) => {
  const s = await page.evaluate(() => JSON.parse(UTF8ToString(Module._heist_state())));
  for (const t of (s && s.texts) || []) shown.add(t);
  return s;
};

const storage = (page) => page.evaluate(() => ({ ...Module.heistStorage }));

async function until(page, what, test, timeout = 60000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await state(page);
      if (last && test(last)) return last;
    } catch (e) {
      last = String(e);  // the module is not there yet
    }
    if (Date.now() > end) assert.fail(`${what}: not within ${timeout / 1000} s; last state ${JSON.stringify(last)}`);
    await page.waitForTimeout(100);
  }
}

async function open(context, url, name) {
  const page = await context.newPage();
  watch(page, name);
  await page.goto(url);
  await until(page, `${name}: first frame`, (s) => s.frames > 3);
  return page;
}

module.exports = { folder, repo, PHONE, serve, findChromium, problems, watch, shown, state, storage, until, open };
