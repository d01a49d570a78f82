// The browser build offline and installable, in Debian's headless Chromium as a phone: the page
// registers its worker, which caches every file the build lists, and Chromium finds the page
// installable; with the network off and the server gone a reload plays a round to its claim, and
// the saved progress is there after a second reload. An update from one build to the next: the
// new worker installs while a round runs and waits (the old one keeps serving, even while another
// page of the game loads), and takes over at the next load, deleting the old cache. Over plain
// HTTP the page plays without a worker.
//   node offline.test.js PAGE_FOLDER
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { folder, repo, PHONE, serve, findChromium, problems, watch, state, storage, until, open, workerStates } = require('./harness');

// The build's list, as its worker carries it: version and name -> integrity.
function workerList(dir) {
  const text = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const version = /var HEIST_VERSION = '([0-9a-f]+)';/.exec(text);
  const files = /var HEIST_FILES = (\{[^;]*\});/.exec(text);
  assert.ok(version && files, `${dir}/sw.js carries its list`);
  return { version: version[1], files: JSON.parse(files[1]) };
}

// Asks the page's worker (`controller`, or the registration's `active` or `waiting`) its version.
const workerVersion = (page, which) => page.evaluate((w) => navigator.serviceWorker.getRegistration().then((r) => {
  const worker = w === 'controller' ? navigator.serviceWorker.controller : r && r[w];
  if (!worker) return null;
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (e) => resolve(e.data);
    worker.postMessage({ type: 'version' }, [channel.port2]);
  });
}), which);

async function untilWorker(page, what, which, wanted, version, timeout = 30000) {
  for (const end = Date.now() + timeout; ;) {
    const now = await page.evaluate((w) => navigator.serviceWorker.getRegistration().then((r) => {
      const worker = r && r[w];
      return worker ? worker.state : null;
    }), which).catch(() => null);
    if (now === wanted && (await workerVersion(page, which)) === version) return;
    if (Date.now() > end) assert.fail(`${what}: no ${which} worker ${version} ${wanted} within ${timeout / 1000} s (${now})`);
    await page.waitForTimeout(100);
  }
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

// Plays the prompted round to its end screen and claims; returns the state at the next prompt,
// once the profile's copy out has finished.
async function playRound(page, what) {
  await page.touchscreen.tap(195, 600);
  let s = await until(page, `${what}: a tap starts the round`, (x) => x.roundStarted);
  const timer = s.timer;
  await until(page, `${what}: the round runs`, (x) => x.timer < timer - 1);
  const claimOf = (x) => x.buttons.find((b) => /claim/i.test(b.name) && !/ad/i.test(b.name));
  s = await until(page, `${what}: the end screen offers its claim`, claimOf, 120000);
  await page.touchscreen.tap(claimOf(s).x, claimOf(s).y);
  s = await until(page, `${what}: the next round is prompted`, (x) => x.loads >= 2 && x.texts.includes('TAP TO START'), 120000);
  const frames = s.frames;
  await until(page, `${what}: a few frames more`, (x) => x.frames > frames + 5);
  await page.waitForFunction(() => !Module.heistStorage.busy && !Module.heistStorage.again, null, { timeout: 30000 });
  return s;
}

async function main() {
  const browser = await chromium.launch({
    executablePath: findChromium(),
    // heist.test: the page at an address that is not a secure origin.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--host-resolver-rules=MAP heist.test 127.0.0.1'],
  });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'heist-offline-'));
  const servers = [];
  try {
    const built = workerList(folder);
    // The list is the folder's files, whatever their names, the compressed copies and the worker
    // itself left out.
    const expected = fs.readdirSync(folder).filter((n) => !/\.(br|gz)$/.test(n) && n !== 'sw.js' && n !== 'SOURCES.txt');
    assert.deepEqual(Object.keys(built.files).sort(), expected.sort(), 'the worker lists the page\'s files');
    assert.ok(expected.includes('index.html') && expected.some((n) => n.endsWith('.wasm')), `index.html and the code: ${expected}`);

    // ---- first load online: the worker installs this build; the page is installable
    const first = await serve();
    servers.push(first.server);
    const context = await browser.newContext(PHONE);
    const page = await open(context, first.url + '?seed=3', 'offline');
    await untilWorker(page, 'the first load', 'active', 'activated', built.version);
    const cached = await page.evaluate((name) => caches.open(name).then((c) => c.keys()).then((keys) => keys.map((k) => k.url)),
                                       'pocket-heist-' + built.version);
    assert.deepEqual(cached.map((u) => new URL(u).pathname.slice(1)).sort(), Object.keys(built.files).sort(),
                     'every listed file is cached');
    // Chromium installs no app from an incognito profile, which a new context is: the question is
    // asked in a profile on disk.
    const profile = await chromium.launchPersistentContext(path.join(work, 'profile'), {
      ...PHONE, executablePath: findChromium(), args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    });
    try {
      const installed = await open(profile, first.url, 'installable');
      await untilWorker(installed, 'installable', 'active', 'activated', built.version);
      const cdp = await profile.newCDPSession(installed);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], 'Chromium finds the page installable');
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, [], 'the manifest parses without error');
      assert.ok(manifest.url.endsWith('/manifest.webmanifest'), manifest.url);
    } finally {
      await profile.close();
    }

    // ---- the network off, and nothing at the address: a reload plays from the cache, and saves
    await context.setOffline(true);
    first.server.kill();
    const responses = [], said = [];
    page.on('response', (r) => responses.push(r));
    page.on('console', (m) => said.push(m.text()));
    await page.reload();
    let s = await until(page, 'offline: the prompt', (x) => x.frames > 3 && x.texts.includes('TAP TO START'));
    assert.ok(s.texts.includes('LEVEL 1'), `offline: level 1 prompted: ${s.texts}`);
    const fromNetwork = responses.filter((r) => !r.fromServiceWorker()).map((r) => r.url());
    assert.deepEqual(fromNetwork, [], 'offline: every file came from the worker');
    assert.ok(responses.length >= 4, `offline: the page, its script, the code and the data: ${responses.map((r) => r.url())}`);
    assert.equal(await workerVersion(page, 'controller'), built.version);
    s = await playRound(page, 'offline');
    assert.ok(!said.some((l) => /offline play/.test(l)), `offline: no word that offline play is missing: ${said}`);
    assert.ok(s.texts.includes('LEVEL 2') && s.money > 0, `offline: level 2 next and the payout: ${s.texts}`);
    assert.equal((await storage(page)).mode, 'saved');
    await page.reload();
    s = await until(page, 'offline: the second reload', (x) => x.frames > 3 && x.texts.includes('TAP TO START'));
    assert.ok(s.texts.includes('LEVEL 2'), `offline: the saved level after a reload: ${s.texts}`);
    assert.ok(s.texts.includes(String(s.money)) && s.money > 0, `offline: the wallet kept the payout: ${s.texts}`);
    await context.close();

    // ---- an update: build A served, its worker in charge and a round running; build B deployed
    const served = path.join(work, 'served');
    fs.cpSync(folder, served, { recursive: true, preserveTimestamps: true });
    const second = await serve(served);
    servers.push(second.server);
    const updating = await browser.newContext(PHONE);
    // Every page counts the times its worker changed under it.
    await updating.addInitScript(() => {
      window.heistControllerChanges = 0;
      if (navigator.serviceWorker) navigator.serviceWorker.addEventListener('controllerchange', () => { window.heistControllerChanges++; });
    });
    const old = await open(updating, second.url, 'update');
    await untilWorker(old, 'build A', 'active', 'activated', built.version);
    const lines = [];
    old.on('console', (m) => lines.push(m.text()));
    await old.reload();
    await until(old, 'build A under its worker', (x) => x.frames > 3 && x.texts.includes('TAP TO START'));
    assert.equal(await workerVersion(old, 'controller'), built.version);
    await old.touchscreen.tap(195, 600);
    s = await until(old, 'build A: the round', (x) => x.roundStarted);

    // Build B: index.html changed, its list written by the build's own step.
    const next = path.join(work, 'next');
    fs.cpSync(folder, next, { recursive: true, preserveTimestamps: true });
    const html = fs.readFileSync(path.join(next, 'index.html'), 'utf8');
    assert.ok(html.includes('<title>Pocket Heist</title>'));
    fs.writeFileSync(path.join(next, 'index.html'), html.replace('<title>Pocket Heist</title>',
                                                                 '<title>Pocket Heist</title>\n<meta name="heist-build" content="B">'));
    execFileSync('python3', [path.join(repo, 'web/cache_list.py'), next], { stdio: ['ignore', 'ignore', 'inherit'] });
    const nextList = workerList(next);
    assert.notEqual(nextList.version, built.version, 'a changed file makes a new version');
    fs.rmSync(served, { recursive: true });
    fs.renameSync(next, served);

    // The browser looks for a new worker (as it does on loads and on its own schedule): B installs
    // and waits while A's round runs on under A's worker.
    await old.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await untilWorker(old, 'build B installed', 'waiting', 'installed', nextList.version);
    const timer = (await state(old)).timer;
    s = await until(old, 'build A: the round goes on', (x) => x.timer < timer - 1);
    assert.ok(s.roundStarted && !s.paused);
    assert.equal(await workerVersion(old, 'controller'), built.version, 'A\'s worker still serves the running page');
    assert.equal(await old.evaluate(() => window.heistControllerChanges), 0, 'nothing swapped under the running round');
    assert.ok(!(await old.evaluate(() => fetch('index.html').then((r) => r.text()))).includes('heist-build'),
              'A\'s worker serves A\'s files though the server has B\'s');
    assert.deepEqual((await cacheNames(old)).sort(), ['pocket-heist-' + built.version, 'pocket-heist-' + nextList.version].sort());
    assert.ok(lines.some((l) => /a new version is ready/.test(l)), `the page says a new version is ready: ${lines}`);

    // Another page of the game loading meanwhile does not take over: it is A again, and A's round
    // in the first page runs on.
    const other = await updating.newPage();
    watch(other, 'update: another page');
    await other.goto(second.url);
    await other.waitForFunction(() => document.getElementById('cover').className === 'elsewhere', null, { timeout: 20000 });
    assert.equal(await other.evaluate(() => !!document.querySelector('meta[name="heist-build"]')), false, 'the other page is A');
    assert.equal(await workerVersion(old, 'controller'), built.version);
    assert.equal(await old.evaluate(() => window.heistControllerChanges), 0, 'the other page took nothing over');
    await other.close();

    // The next load: B takes over (the page loads once more, from B's cache) and A's cache goes.
    // Chromium at times holds the new worker back for a while (seen more on a loaded machine): the
    // page then plays A (after a few seconds of "Updating…" when it had asked), and B takes over
    // at a later load. Every load must play.
    const isB = () => old.evaluate(() => !!document.querySelector('meta[name="heist-build"]'));
    let loads = 0, heldBack = 0;
    for (;;) {
      const before = lines.length;
      await old.reload();
      loads++;
      s = await until(old, `build B: the prompt (load ${loads})`, (x) => x.frames > 3 && x.texts.includes('TAP TO START'));
      if (await isB()) break;
      heldBack++;
      const said = lines.slice(before).filter((l) => /take over/.test(l));
      assert.ok(loads < 4, `B held back for ${loads} loads (${said}; workers: ${await workerStates(old)})`);
    }
    assert.equal(await workerVersion(old, 'controller'), nextList.version, 'B\'s worker serves it');
    assert.deepEqual(await cacheNames(old), ['pocket-heist-' + nextList.version], 'A\'s cache is deleted');
    await updating.close();

    // ---- over plain HTTP: no worker, and the game plays as before
    const plain = await browser.newContext(PHONE);
    const insecure = await open(plain, second.url.replace('127.0.0.1', 'heist.test'), 'plain HTTP');
    assert.deepEqual(await insecure.evaluate(() => [window.isSecureContext, 'serviceWorker' in navigator]), [false, false]);
    await until(insecure, 'plain HTTP: the prompt', (x) => x.texts.includes('TAP TO START'));
    await plain.close();

    assert.deepEqual(problems, [], 'the console shows no error');
    console.log(`web offline test: passed (build ${built.version}: ${Object.keys(built.files).length} files cached, ` +
                `${responses.length} served offline, updated to ${nextList.version}` +
                `${heldBack ? `, held back by the browser for ${heldBack} load${heldBack > 1 ? 's' : ''}` : ''})`);
  } finally {
    await browser.close();
    for (const server of servers) server.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
