// Figures of the browser build in headless Chromium: time from navigation to the first drawn
// frame, and what a frame costs at 390x844 (inside the frame callback, and between frames).
//   node measure.js PAGE_FOLDER [DEVICE_PIXEL_RATIO]
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const path = require('node:path');
const { chromium } = require('playwright-core');

const folder = path.resolve(process.argv[2] || path.join(__dirname, '../../build/web'));
const ratio = Number(process.argv[3] || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)];

(async () => {
  const server = spawn('python3', [path.join(__dirname, '../../scripts/web_server.py'), '--port', '0', folder],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((r) => server.stdout.once('data', (l) => r(String(l).trim())));
  const browser = await chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio, isMobile: true, hasTouch: true };
  const firsts = [];
  for (let i = 0; i < 5; i++) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.heistFirstFrameAt, null, { timeout: 60000 });
    firsts.push(await page.evaluate(() => Module.heistFirstFrameAt));
    await context.close();
  }
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(url + '?seed=5');
  await page.waitForFunction(() => window.Module && Module.heistFirstFrameAt, null, { timeout: 60000 });
  const sample = async (what) => {
    await page.waitForTimeout(2500);
    const gaps = await page.evaluate(() => new Promise((done) => {
      const times = [];
      const step = (t) => { times.push(t); if (times.length < 121) requestAnimationFrame(step); else done(times.slice(1).map((x, i) => x - times[i])); };
      requestAnimationFrame(step);
    }));
    const inside = (await page.evaluate(() => JSON.parse(UTF8ToString(Module._heist_state())))).frameMs;
    console.log(`${what}: callback median ${median(inside).toFixed(2)} ms, p95 ${p95(inside).toFixed(2)} ms; ` +
                `between frames median ${median(gaps).toFixed(2)} ms, p95 ${p95(gaps).toFixed(2)} ms`);
  };
  console.log(`390x844 at device pixel ratio ${ratio}`);
  console.log(`navigation to first drawn frame: median ${median(firsts).toFixed(0)} ms of ${firsts.map((x) => x.toFixed(0))}`);
  await sample('start prompt');
  await page.touchscreen.tap(195, 600);
  await sample('in the round');
  await browser.close();
  server.kill();
})();
