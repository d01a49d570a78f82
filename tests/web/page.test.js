// The browser build played in Debian's headless Chromium as a phone (390x844, touch): the start
// prompt is drawn; a tap starts the round and the sound; a drag moves the player and the picture
// with it, a second finger taking nothing over; back and a hidden page open the pause menu (game
// time stops, the hidden page saves); a level-1 round is played to the claim and the coins, and
// after the storage sync a reload shows level 2 with the payout in the wallet; a stored level is
// read back, a link that sets the level leaves it alone, one profile serves one tab (another
// offers to take over, and a copy out never overwrites a newer stored one); a corrupt stored
// file is kept aside and the game starts from defaults; with IndexedDB refused the game still
// plays, and turned to landscape the canvas and the buttons follow; without WebGL 2, or with code
// that does not compile, the page says so; a second finger presses a button at once while the
// first steers, and quick taps (150 ms apart, or in the first frames of a panel) each count once;
// and the console shows no error anywhere else. The files come compressed, the versioned ones
// cached for good and the page checked at each load; the canvas is drawn at density 2 at most;
// and the font shipped covers every text the game showed.
//   node page.test.js PAGE_FOLDER
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');
const { folder, PHONE, serve, findChromium, problems, watch, shown, state, storage, until, open } = require('./harness');

// ---- a PNG decoder for Playwright's screenshots (8-bit RGB or RGBA, not interlaced)
function decodePng(buf) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), kind = buf.toString('latin1', at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      assert.equal(data[8], 8, '8-bit screenshot');
      channels = { 2: 3, 6: 4 }[data[9]];
      assert.ok(channels, 'RGB or RGBA screenshot');
    } else if (kind === 'IDAT') idat.push(data);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; x++) line.copy(px, (y * width + x) * 3, x * channels, x * channels + 3);
    prev = line;
  }
  return { width, height, px };
}

// Share of near-white pixels in a band of rows (fractions of the height): text on the sky.
function whiteShare(img, top, bottom) {
  let white = 0, all = 0;
  for (let y = Math.floor(img.height * top); y < Math.floor(img.height * bottom); y++) {
    for (let x = 0; x < img.width; x++) {
      const i = (y * img.width + x) * 3;
      all++;
      if (img.px[i] > 235 && img.px[i + 1] > 235 && img.px[i + 2] > 235) white++;
    }
  }
  return white / all;
}

// The prompt band's white share, screenshot after screenshot, until `done` holds or `ms` pass:
// the page may draw a frame or two behind the game's state.
async function promptBandUntil(page, done, ms) {
  for (const end = Date.now() + ms; ;) {
    const png = decodePng(await page.screenshot());
    const share = whiteShare(png, 0.76, 0.86);
    if (done(share) || Date.now() >= end) return { png, share };
  }
}

function meanDifference(a, b) {
  assert.equal(a.px.length, b.px.length);
  let sum = 0;
  for (let i = 0; i < a.px.length; i++) sum += Math.abs(a.px[i] - b.px[i]);
  return sum / a.px.length;
}

// The code points of the font the page loads (its data file holds the font alone), by fontTools.
function fontCodePoints() {
  const data = require('node:fs').readdirSync(folder).find((n) => /^pocket-heist\.[0-9a-f]{10}\.data$/.test(n));
  assert.ok(data, `a versioned data file in ${folder}`);
  const out = execFileSync('/usr/bin/python3', ['-c',
    'import sys; from fontTools.ttLib import TTFont; print(" ".join(str(c) for c in TTFont(sys.argv[1]).getBestCmap()))',
    path.join(folder, data)], { encoding: 'utf8' });
  return new Set(out.trim().split(/\s+/).map(Number));
}

// One finger held and dragged, a second finger put down meanwhile and dragged the other way, then
// both lifted; through the DevTools protocol, as Playwright's touchscreen only taps.
async function dragWithSecondFinger(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const first = (y) => ({ x: 195, y, id: 1 }), second = (y) => ({ x: 300, y, id: 2 });
  await touch('touchStart', [first(600)]);
  for (let i = 1; i <= 10; i++) {
    await touch('touchMove', [first(600 - i * 10)]);
    await page.waitForTimeout(30);
  }
  await touch('touchStart', [first(500), second(500)]);
  const steps = Math.round((seconds * 1000) / 50);
  for (let i = 1; i <= steps; i++) {
    await touch('touchMove', [first(500), second(500 + Math.min(i, 10) * 10)]);
    await page.waitForTimeout(50);
  }
  await touch('touchEnd', [first(500)]);
  await touch('touchEnd', []);
  await cdp.detach();
}

// What a phone does when the player switches apps (the headless page itself stays drawn).
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { value: h, configurable: true });
  Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// The profile's settings.json as IndexedDB holds it (the text), or null.
const storedSettings = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const req = indexedDB.open('/profile', 21);
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const get = req.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/profile/settings.json');
    get.onsuccess = () => {
      resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      req.result.close();
    };
  };
}));

// Writes a profile at level n and copies it out, as the game's own save would.
async function storeLevel(page, n) {
  await page.waitForFunction(() => !Module.heistStorage.busy);
  const done = await page.evaluate((level) => {
    FS.writeFile('/profile/settings.json', JSON.stringify({ version: 1, values: { LVL: { int: level } } }));
    Module.heistStorage.sync();
    return Module.heistStorage.completed;
  }, n);
  await page.waitForFunction((c) => Module.heistStorage.completed > c && !Module.heistStorage.busy, done);
}

// Two tabs of one profile, in `context`, whose first tab is opened here.
async function oneProfileOneGame(context, url, name) {
  const a = await open(context, url, `${name} a`);
  assert.equal((await storage(a)).mode, 'saved', `${name}: the first tab holds the profile`);
  const b = await context.newPage();
  watch(b, `${name} b`);
  await b.goto(url);
  await b.waitForFunction(() => document.getElementById('cover').className === 'elsewhere', null, { timeout: 20000 });
  assert.match(await b.evaluate(() => document.getElementById('status').textContent), /open in another tab/);
  assert.equal(await b.evaluate(() => Module._heist_state && UTF8ToString(Module._heist_state())), 'null',
               `${name}: the second tab does not start the game`);
  await storeLevel(a, 7);
  await b.click('#here');
  let s = await until(b, `${name}: played here`, (x) => x.frames > 3 && x.texts.includes('TAP TO START'));
  assert.ok(s.texts.includes('LEVEL 7'), `${name}: the tab that took over loaded what the other saved: ${s.texts}`);
  assert.equal((await storage(b)).mode, 'saved');
  await a.waitForFunction(() => document.getElementById('cover').className === 'elsewhere', null, { timeout: 10000 });
  const lost = await storage(a);
  assert.equal(lost.mode, 'lost', `${name}: the first tab knows it lost the profile`);
  // The first tab's copies no longer go out.
  await a.evaluate(() => {
    FS.writeFile('/profile/settings.json', JSON.stringify({ version: 1, values: { LVL: { int: 2 } } }));
    Module.heistStorage.sync();
  });
  await a.waitForTimeout(500);
  assert.equal((await storage(a)).completed, lost.completed, `${name}: nothing copied out after the loss`);
  assert.match(await storedSettings(b), /"int":\s*7/, `${name}: the stored copy is the one the second tab loaded`);
  // A copy never goes over a newer stored one: another writer's generation, then this tab's save.
  await b.evaluate(() => new Promise((resolve) => {
    const req = indexedDB.open('/profile', 21);
    req.onsuccess = () => {
      const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188,
                                        contents: new TextEncoder().encode(String(Module.heistStorage.generation + 5)) },
                                      '/profile/.generation');
      tx.oncomplete = () => { req.result.close(); resolve(); };
    };
  }));
  await b.evaluate(() => {
    FS.writeFile('/profile/settings.json', JSON.stringify({ version: 1, values: { LVL: { int: 3 } } }));
    Module.heistStorage.sync();
  });
  await b.waitForFunction(() => Module.heistStorage.mode === 'lost', null, { timeout: 10000 });
  assert.match(await storedSettings(b), /"int":\s*7/, `${name}: the newer stored copy was not written over`);
  await a.close();
  await b.close();
}

async function main() {
  const { server, url } = await serve();
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  try {
    // ---- a phone with a fresh profile
    const context = await browser.newContext(PHONE);
    // Sound as a phone's browser allows it, which headless Chromium does not enforce: Web Audio
    // starts suspended and resumes only on a gesture that activates the page (a touch's end, not
    // its start).
    await context.addInitScript(() => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(options) {
          super(options);
          super.suspend();
        }
        resume() { return navigator.userActivation.isActive ? super.resume() : Promise.resolve(); }
      };
    });
    const answers = [];
    context.on('response', (r) => answers.push(r));
    const page = await open(context, url + '?seed=3', 'phone');
    let s = await until(page, 'the start prompt', (x) => x.texts.includes('TAP TO START'));
    assert.ok(s.texts.includes('LEVEL 1'), `the prompt shows level 1: ${s.texts}`);
    assert.equal(s.roundStarted, false);
    // The loading overlay fades out first; then the prompt's text shows on the sky.
    const { share: promptText } = await promptBandUntil(page, (w) => w > 0.004, 20000);
    assert.ok(promptText > 0.004, `the prompt's text is drawn (white share ${promptText})`);
    // A 3x phone's canvas is drawn at density 2 at most (lower while the frames are slow).
    const drawn = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { density: JSON.parse(UTF8ToString(Module._heist_state())).density, canvas: [c.width, c.height] };
    });
    assert.ok(drawn.density >= 1 && drawn.density <= 2, `density ${drawn.density}`);
    assert.deepEqual(drawn.canvas, [Math.round(390 * drawn.density), Math.round(844 * drawn.density)],
                     `the canvas at density ${drawn.density}`);

    // What came over the wire: compressed (Chromium offers gzip over plain HTTP), and cached to fit.
    const served = {};
    for (const r of answers) {
      const name = new URL(r.url()).pathname.slice(1) || 'index.html';
      served[name.replace(/\.[0-9a-f]{10}\./, '.*.')] = await r.allHeaders();
    }
    for (const name of ['index.html', 'page.*.js', 'pocket-heist.*.js', 'pocket-heist.*.wasm', 'pocket-heist.*.data']) {
      const h = served[name];
      assert.ok(h, `${name} was loaded: ${Object.keys(served)}`);
      assert.equal(h['content-encoding'], 'gzip', `${name} came compressed`);
      assert.equal(h['cache-control'], name === 'index.html' ? 'no-cache' : 'public, max-age=31536000, immutable', `${name}'s cache`);
    }

    const sound = () => page.evaluate(() => Object.values(AL.contexts).map((c) => c.audioCtx.state).join());
    assert.equal(await sound(), 'suspended', 'no sound before the first tap');
    await page.touchscreen.tap(195, 600);
    s = await until(page, 'a tap starts the round', (x) => x.roundStarted);
    await page.waitForFunction(() => Object.values(AL.contexts).every((c) => c.audioCtx.state === 'running'), null,
                               { timeout: 5000 }).catch(async () => assert.fail(`the first tap starts the sound: ${await sound()}`));
    assert.ok(!s.texts.includes('TAP TO START'), 'the prompt is gone');
    const afterTap = (await promptBandUntil(page, (w) => w < promptText / 3, 5000)).share;
    assert.ok(afterTap < promptText / 3, `and no longer drawn (white share ${afterTap}, the prompt's ${promptText})`);
    assert.equal(s.mousePresses, 0, 'a tap is a touch only: the browser emulates no mouse press');

    const before = s.player, shotBefore = decodePng(await page.screenshot());
    await dragWithSecondFinger(page, 1.5);
    s = await state(page);
    const dx = s.player[0] - before[0], dz = s.player[1] - before[1];
    // Dragging up the screen runs forward (+z); the second finger, dragged down, takes nothing over.
    // A slow machine's drag lasts longer in game time: the player reaches the shops' fronts and
    // slides along them, so only the forward run is asked for.
    assert.ok(dz > 1.5, `the drag moves the player forward: dx ${dx}, dz ${dz}`);
    const moved = meanDifference(shotBefore, decodePng(await page.screenshot()));
    assert.ok(moved > 4, `the picture follows the player (mean difference ${moved})`);
    assert.equal(s.mousePresses, 0);

    // ---- back (the phone's gesture) opens the pause menu; RESUME goes on
    const resume = async (what) => {
      const r = await until(page, `${what}: RESUME offered`, (x) => x.paused && x.buttons.some((b) => b.name === 'ResumeButton'));
      const button = r.buttons.find((b) => b.name === 'ResumeButton');
      await page.touchscreen.tap(button.x, button.y);
      await until(page, `${what}: resumed`, (x) => !x.paused);
    };
    await page.goBack();
    s = await until(page, 'back pauses the round', (x) => x.paused);
    await resume('after back');

    // ---- the page hidden mid-round: the pause menu opens, game time stops, the profile is copied out
    const syncs = (await storage(page)).completed;
    await setHidden(page, true);
    s = await until(page, 'a hidden page pauses the round', (x) => x.paused && !x.visible);
    const frozen = s.timer;
    await page.waitForTimeout(1000);
    assert.equal((await state(page)).timer, frozen, 'the round timer stands still while the page is hidden');
    await page.waitForFunction((n) => Module.heistStorage.completed > n, syncs, { timeout: 10000 });
    assert.equal(await sound(), 'suspended', 'a hidden page suspends its audio context');
    await setHidden(page, false);
    await resume('shown again');
    await page.waitForFunction(() => Object.values(AL.contexts).every((c) => c.audioCtx.state === 'running'), null,
                               { timeout: 5000 }).catch(async () => assert.fail(`the sound resumes on return: ${await sound()}`));
    await until(page, 'the round goes on', (x) => x.timer < frozen - 0.2);
    assert.equal((await state(page)).mousePresses, 0);

    // ---- the round to its end screen, the claim, the coins and the next level's prompt
    s = await until(page, 'the end screen offers its claim',
                    (x) => x.buttons.some((b) => /claim/i.test(b.name) && !/ad/i.test(b.name)), 120000);
    const claim = s.buttons.find((b) => /claim/i.test(b.name) && !/ad/i.test(b.name));
    await page.touchscreen.tap(claim.x, claim.y);
    s = await until(page, 'the next round is prompted', (x) => x.loads >= 2 && x.texts.includes('TAP TO START'), 120000);
    assert.ok(s.texts.includes('LEVEL 2'), `the next prompt shows level 2: ${s.texts}`);
    assert.ok(s.money > 0, 'the payout is in the wallet');
    const money = s.money;
    // The sync that follows the last rewrite has completed.
    const frames = s.frames;
    await until(page, 'a few frames more', (x) => x.frames > frames + 5);
    await page.waitForFunction(() => !Module.heistStorage.busy && !Module.heistStorage.again, null, { timeout: 30000 });
    assert.ok((await storage(page)).completed > 0, 'the profile was copied to IndexedDB');

    await page.reload();
    s = await until(page, 'the reloaded page', (x) => x.frames > 3 && x.texts.includes('TAP TO START'));
    assert.ok(s.texts.includes('LEVEL 2'), `after a reload the prompt shows level 2: ${s.texts}`);
    assert.equal(s.money, money, 'the wallet kept the payout');
    assert.ok(s.texts.includes(String(money)), `the wallet shows ${money}: ${s.texts}`);
    await context.close();

    // ---- a stored level is read back; a corrupt stored file is kept aside as settings.json.bad
    // and the game starts from defaults
    const spoilt = await browser.newContext(PHONE);
    const first = await open(spoilt, url, 'spoilt');
    await until(first, 'the first prompt', (x) => x.texts.includes('LEVEL 1'));
    await storeLevel(first, 5);
    await first.reload();
    s = await until(first, 'the stored level', (x) => x.texts.includes('TAP TO START'));
    assert.ok(s.texts.includes('LEVEL 5'), `the stored level is read: ${s.texts}`);
    await first.waitForFunction(() => !Module.heistStorage.busy);
    const stored = await first.evaluate(() => {
      FS.writeFile('/profile/settings.json', '{"version": 1, "values": {"LVL": ');
      Module.heistStorage.sync();
      return Module.heistStorage.completed;
    });
    await first.waitForFunction((n) => Module.heistStorage.completed > n && !Module.heistStorage.busy, stored);
    const logs = [];
    first.on('console', (m) => logs.push(m.text()));
    await first.reload();
    s = await until(first, 'the page after a corrupt save', (x) => x.texts.includes('TAP TO START'));
    assert.ok(s.texts.includes('LEVEL 1'), `defaults: ${s.texts}`);
    assert.equal(await first.evaluate(() => FS.readFile('/profile/settings.json.bad', { encoding: 'utf8' })),
                 '{"version": 1, "values": {"LVL": ', 'the unreadable file is kept aside');
    assert.equal(logs.filter((l) => /settings\.json/.test(l)).length, 1, `one log line: ${logs}`);

    // ---- a link that sets the level (and tunes a knob) plays it on the side: the stored progress stays
    await storeLevel(first, 6);
    const link = await open(spoilt, url + '?level=3&tune=' + encodeURIComponent('{"speed.Pink": 2.8}'), 'link');
    s = await until(link, 'the link\'s level', (x) => x.texts.includes('TAP TO START'));
    assert.ok(s.texts.includes('LEVEL 3'), `the link plays level 3: ${s.texts}`);
    assert.equal((await storage(link)).mode, 'link');
    assert.ok(s.texts.includes('A practice link: progress is not being saved'), `the link says so: ${s.texts}`);
    assert.match(await storedSettings(link), /"LVL":\s*\{\s*"int":\s*6\s*\}/, 'the stored level is left as it was');
    await link.close();
    await first.close();

    // ---- one profile, one game: a second tab says the game is open elsewhere and does not start;
    // playing there takes the profile over and loads what the first saved; the first stops saving
    await oneProfileOneGame(spoilt, url, 'locks');
    await spoilt.close();
    // The same without Web Locks (a plain-HTTP origin), through the BroadcastChannel word.
    const plain = await browser.newContext(PHONE);
    await plain.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, 'locks', { get() { return undefined; }, configurable: true });
    });
    await oneProfileOneGame(plain, url, 'channel');
    await plain.close();

    // ---- a link whose settings are not valid says so, its value escaped, on one console line
    const links = await browser.newContext(PHONE);
    for (const [query, shown] of [['?seed=-1', "not '-1'"], ['?level=3%00x', "not '3\\x00x'"],
                                  ['?tune=%7B%22speed.Pink%22%3A99%7D', "knob 'speed.Pink' takes"]]) {
      const bad = await links.newPage();
      const lines = [];
      bad.on('console', (m) => lines.push(m.text()));
      await bad.goto(url + query);
      await bad.waitForFunction(() => document.getElementById('cover').className === 'failed', null, { timeout: 20000 });
      const text = await bad.evaluate(() => document.getElementById('status').textContent);
      assert.ok(text.startsWith("this link's settings are not valid: "), `${query}: ${text}`);
      assert.ok(text.includes(shown), `${query} shows ${shown}: ${text}`);
      assert.deepEqual(lines.filter((l) => /not valid/.test(l)).length, 1, `${query}: one console line: ${lines}`);
      assert.ok(!lines.some((l) => /pocket-heist: pocket-heist/.test(l)), `${query}: one prefix: ${lines}`);
      await bad.close();
    }
    await links.close();

    // ---- IndexedDB refused: the game plays with a profile in memory
    const refused = await browser.newContext(PHONE);
    await refused.addInitScript(() => {
      IDBFactory.prototype.open = function () { throw new DOMException('refused by the test', 'SecurityError'); };
    });
    const warnings = [];
    const blocked = await refused.newPage();
    watch(blocked, 'refused');
    blocked.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    await blocked.goto(url);
    await until(blocked, 'the start prompt without storage', (x) => x.texts.includes('TAP TO START'));
    assert.equal((await storage(blocked)).ready, false);
    assert.ok((await state(blocked)).texts.includes('This browser keeps no storage: progress is not being saved'),
              'the page says its progress is not kept');
    await blocked.touchscreen.tap(195, 600);
    await until(blocked, 'a tap starts the round without storage', (x) => x.roundStarted);
    // Turned to landscape: the canvas follows at the pixel ratio, and the buttons keep to the screen.
    await blocked.setViewportSize({ width: 844, height: 390 });
    await blocked.waitForFunction(() => {
      const c = document.getElementById('canvas');
      const d = JSON.parse(UTF8ToString(Module._heist_state())).density;
      return c.width === Math.round(844 * d) && c.height === Math.round(390 * d);
    }, null, { timeout: 10000 });
    const turnedAt = (await state(blocked)).frames;
    s = await until(blocked, 'frames in landscape', (x) => x.frames > turnedAt + 2);
    assert.ok(s.buttons.length > 0, 'the round offers its buttons');
    for (const b of s.buttons) assert.ok(b.x >= 0 && b.x <= 844 && b.y >= 0 && b.y <= 390, `${b.name} on screen: ${b.x}, ${b.y}`);
    assert.equal(warnings.filter((w) => /refused its storage/.test(w)).length, 1, `one console line: ${warnings}`);
    await refused.close();

    // ---- touch that never drops a press: a second finger presses a button at once while the
    // first steers; quick taps, and taps in the first frames after a panel opens, count once each
    const hands = await browser.newContext({ ...PHONE, deviceScaleFactor: 1 });
    const play = await open(hands, url + '?seed=3', 'touch');
    await until(play, 'touch: the prompt', (x) => x.texts.includes('TAP TO START'));
    await play.waitForTimeout(1000);
    await play.touchscreen.tap(195, 600);
    s = await until(play, 'touch: the round', (x) => x.roundStarted);
    const named = (x, n) => x.buttons.find((b) => b.name === n);
    const pauseAt = named(s, 'PauseButton');
    const cdp = await hands.newCDPSession(play);
    // The protocol's touchEnd lifts the points it lists.
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    await touch('touchStart', [{ x: 195, y: 600, id: 1 }]);
    for (let i = 1; i <= 5; i++) await touch('touchMove', [{ x: 195, y: 600 - i * 10, id: 1 }]);
    await touch('touchStart', [{ x: 195, y: 550, id: 1 }, { x: pauseAt.x, y: pauseAt.y, id: 2 }]);
    await touch('touchEnd', [{ x: pauseAt.x, y: pauseAt.y, id: 2 }]);
    s = await until(play, 'touch: the second finger pauses while the first steers', (x) => x.paused, 5000);
    await touch('touchEnd', [{ x: 195, y: 550, id: 1 }]);
    await cdp.detach();
    s = await until(play, 'touch: SETTINGS offered', (x) => named(x, 'SettingsButton'));
    const settingsAt = named(s, 'SettingsButton');
    await play.touchscreen.tap(settingsAt.x, settingsAt.y);
    s = await until(play, 'touch: the settings panel', (x) => named(x, 'MusicToggle'));
    const musicAt = named(s, 'MusicToggle'), doneAt = named(s, 'CloseSettingsButton');
    const music = async () => { const t = (await state(play)).texts; return t[t.indexOf('MUSIC') + 1]; };
    const flipped = (v) => (v === 'ON' ? 'OFF' : 'ON');
    let expected = await music();
    // Seven taps 150 ms apart: an odd count of flips.
    for (let i = 0; i < 7; i++) {
      await play.touchscreen.tap(musicAt.x, musicAt.y);
      await play.waitForTimeout(150);
    }
    expected = flipped(expected);
    await play.waitForTimeout(600);
    assert.equal(await music(), expected, 'seven quick taps flip the toggle seven times');
    // A tap in the very frames after the panel opens.
    for (const delay of [0, 50, 150]) {
      await play.touchscreen.tap(doneAt.x, doneAt.y);
      await until(play, 'touch: the panel closed', (x) => !named(x, 'MusicToggle') && named(x, 'SettingsButton'));
      await play.touchscreen.tap(settingsAt.x, settingsAt.y);
      await play.waitForTimeout(delay);
      await play.touchscreen.tap(musicAt.x, musicAt.y);
      await play.waitForTimeout(600);
      expected = flipped(expected);
      assert.equal(await music(), expected, `a tap ${delay} ms after the panel opens flips the toggle`);
    }
    await hands.close();

    // ---- a browser that cannot run it is told so on the page
    const broken = await browser.newContext(PHONE);
    const badCode = await broken.newPage();
    await badCode.route(/pocket-heist\.[0-9a-f]{10}\.wasm$/, (r) => r.fulfill({ status: 200, contentType: 'application/wasm', body: 'not wasm' }));
    await badCode.goto(url);
    await badCode.waitForFunction(() => /could not start/.test(document.getElementById('status').textContent), null,
                                  { timeout: 20000 });
    await broken.close();
    const noGl = await chromium.launch({ executablePath: findChromium(), args: ['--disable-webgl'] });
    try {
      const plain = await (await noGl.newContext(PHONE)).newPage();
      await plain.goto(url);
      await plain.waitForFunction(() => /no WebGL 2/.test(document.getElementById('status').textContent), null,
                                  { timeout: 20000 });
    } finally {
      await noGl.close();
    }

    // A glyph missing from the font draws nothing and says nothing: every text the game showed,
    // and the numbers it draws (rising scores with the minus sign U+2212, any 32-bit value), are in.
    const font = fontCodePoints();
    const texts = [...shown, '+2147483647', '\u22122147483648', '0123456789'];
    assert.ok(shown.size > 10, `texts were gathered: ${[...shown]}`);
    const missing = new Set();
    for (const t of texts) for (const ch of t) if (!font.has(ch.codePointAt(0))) missing.add(`U+${ch.codePointAt(0).toString(16).toUpperCase()} in "${t}"`);
    assert.deepEqual([...missing], [], 'the font covers every text');

    assert.deepEqual(problems, [], 'the console shows no error');
    console.log(`web page test: passed (prompt text ${promptText.toFixed(3)}, drag dx ${dx.toFixed(2)} dz ${dz.toFixed(2)}, ` +
                `picture change ${moved.toFixed(1)}, payout ${money}, ${shown.size} texts covered by ${font.size} glyphs)`);
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
