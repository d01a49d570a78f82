// Figures of the browser build in headless Chromium, for a person to read (not a test):
//   - bytes on the wire per file and in total, as Chromium received them over plain HTTP;
//   - navigation to the start prompt on Chromium's slow-4G profile (1.6 Mb/s, 150 ms round trip),
//     and the longest task of the start-up on loopback;
//   - what a frame costs at 390x844 (inside the frame callback, and between frames).
//   node measure.js PAGE_FOLDER [DEVICE_PIXEL_RATIO]
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const path = require('node:path');
const { chromium } = require('playwright-core');

const folder = path.resolve(process.argv[2] || path.join(__dirname, '../../build/web'));
const ratio = Number(process.argv[3] || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)];
const SLOW_4G = { offline: false, latency: 150, downloadThroughput: (1.6 * 1e6) / 8, uploadThroughput: (750 * 1e3) / 8 };

// Every long task (over 50 ms) from the page's start, kept where the measurement can read it.
function watchLongTasks() {
  window.heistLongTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.heistLongTasks.push(e.duration);
  }).observe({ type: 'longtask', buffered: true });
}

const prompted = (page) => page.waitForFunction(() => {
  try {
    return window.Module && Module._heist_state && JSON.parse(UTF8ToString(Module._heist_state())).texts.includes('TAP TO START');
  } catch (e) {
    return false;
  }
}, null, { timeout: 180000, polling: 50 });

// One load on the given network: bytes per request, time to the start prompt, long tasks.
async function load(browser, url, network) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
  await context.addInitScript(watchLongTasks);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (network) await cdp.send('Network.emulateNetworkConditions', network);
  const names = new Map(), bytes = [];
  cdp.on('Network.requestWillBeSent', (e) => names.set(e.requestId, new URL(e.request.url).pathname.slice(1) || 'index.html'));
  cdp.on('Network.loadingFinished', (e) => bytes.push([names.get(e.requestId), e.encodedDataLength]));
  const began = Date.now();
  await page.goto(url);
  await prompted(page);
  const promptMs = Date.now() - began;
  const longTasks = await page.evaluate(() => window.heistLongTasks);
  // What each start-up step took, and the first frames after it (a shader left to its first use
  // would show there).
  const { startupMs, frameMs } = await page.evaluate(() => JSON.parse(UTF8ToString(Module._heist_state())));
  await context.close();
  return { promptMs, bytes, longTasks, startupMs, firstFrames: frameMs.slice(0, 5) };
}

(async () => {
  const server = spawn('python3', [path.join(__dirname, '../../scripts/web_server.py'), '--port', '0', folder],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((r) => server.stdout.once('data', (l) => r(String(l).trim())));
  const browser = await chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  console.log(`390x844 at device pixel ratio ${ratio}`);
  // Chromium offers brotli over HTTPS only: over this plain-HTTP server it takes gzip.
  const { bytes } = await load(browser, url, null);
  console.log(`on the wire over plain HTTP: ${bytes.reduce((a, [, b]) => a + b, 0)} B in total in ${bytes.length} requests; ` +
              bytes.map(([n, b]) => `${n} ${b}`).join(', '));
  const slow = [];
  for (let i = 0; i < 2; i++) slow.push((await load(browser, url, SLOW_4G)).promptMs);
  console.log(`slow 4G, navigation to the start prompt: ${slow.map((x) => (x / 1000).toFixed(1)).join(', ')} s`);
  const longest = [], totals = [];
  for (let i = 0; i < 3; i++) {
    const { longTasks, startupMs, firstFrames } = await load(browser, url, null);
    longest.push(Math.max(0, ...longTasks));
    totals.push(longTasks.reduce((a, d) => a + Math.max(0, d - 50), 0));
    console.log(`loopback start-up steps: ${startupMs.map((x) => x.toFixed(0)).join(', ')} ms; ` +
                `first frames ${firstFrames.map((x) => x.toFixed(1)).join(', ')} ms`);
  }
  console.log(`loopback start-up: longest task ${longest.map((x) => x.toFixed(0)).join(', ')} ms; ` +
              `blocking time (past 50 ms a task) ${totals.map((x) => x.toFixed(0)).join(', ')} ms`);

  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(url + '?seed=5');
  await prompted(page);
  const sample = async (what) => {
    await page.waitForTimeout(2500);
    const gaps = await page.evaluate(() => new Promise((done) => {
      const times = [];
      const step = (t) => { times.push(t); if (times.length < 121) requestAnimationFrame(step); else done(times.slice(1).map((x, i) => x - times[i])); };
      requestAnimationFrame(step);
    }));
    const inside = (await page.evaluate(() => JSON.parse(UTF8ToString(Module._heist_state())))).frameMs;
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    console.log(`${what} (drawing buffer ${canvas.join('x')}): callback median ${median(inside).toFixed(2)} ms, ` +
                `p95 ${p95(inside).toFixed(2)} ms; between frames median ${median(gaps).toFixed(2)} ms, p95 ${p95(gaps).toFixed(2)} ms`);
  };
  await sample('start prompt');
  await page.touchscreen.tap(195, 600);
  await sample('in the round');
  await browser.close();
  server.kill();
})();
