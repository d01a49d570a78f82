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
const said = new WeakMap();  // each watched page's last console lines, for a failure's message
function watch(page, name) {
  said.set(page, []);
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`${name}: console error: ${m.text()}`);
    const lines = said.get(page);
    lines.push(m.text());
    if (lines.length > 20) lines.shift();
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

// The page's service workers, by their part in its registration: "installing -, waiting installed, ...".
const workerStates = (page) => page.evaluate(async () => {
  const r = navigator.serviceWorker && (await navigator.serviceWorker.getRegistration());
  return r ? ['installing', 'waiting', 'active'].map((k) => `${k} ${r[k] ? r[k].state : '-'}`).join(', ') : 'none';
});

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
    if (Date.now() > end) {
      // Where the page stands when the module is not there: its cover and what it says.
      const cover = await page.evaluate(() => {
        const c = document.getElementById('cover'), t = document.getElementById('status');
        return `cover ${c && c.className} "${t && t.textContent}" at ${location.href}`;
      }).then(async (where) => `${where}; workers: ${await workerStates(page)}`).catch((e) => String(e));
      assert.fail(`${what}: not within ${timeout / 1000} s; last state ${JSON.stringify(last)}; ${cover}; ` +
                  `its console: ${JSON.stringify(said.get(page) || [])}`);
    }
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

module.exports = { folder, repo, PHONE, serve, findChromium, problems, watch, shown, state, storage, until, open, workerStates };
