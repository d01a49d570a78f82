// The README's picture of the page: a phone upright (390x844) at a device pixel ratio of 3, by
// touch: a tap starts the round, a finger drags the player up for a few seconds, and the page's
// own screenshot is taken while the thumb is still down.
//   node shot.js PAGE_FOLDER OUT.png [DEVICE_PIXEL_RATIO]
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const path = require('node:path');
const { chromium } = require('playwright-core');

const folder = path.resolve(process.argv[2] || path.join(__dirname, '../../build/web'));
const out = path.resolve(process.argv[3] || path.join(__dirname, '../../docs/screenshot-web.png'));
const ratio = Number(process.argv[4] || 3);

(async () => {
  const server = spawn('python3', [path.join(__dirname, '../../scripts/web_server.py'), '--port', '0', folder],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const url = await new Promise((r) => server.stdout.once('data', (l) => r(String(l).trim())));
    const browser = await chromium.launch({
      executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
      args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    });
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio,
                                               isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await page.goto(url + '?seed=5&level=3');
    await page.waitForFunction(() => window.Module && Module.heistFirstFrameAt, null, { timeout: 60000 });
    await page.touchscreen.tap(195, 600);
    await page.waitForTimeout(1500);
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    await touch('touchStart', [{ x: 195, y: 640, id: 1 }]);
    for (let i = 1; i <= 40; i++) {
      await touch('touchMove', [{ x: 195 + Math.min(i, 10) * 2, y: 640 - Math.min(i, 10) * 5, id: 1 }]);
      await page.waitForTimeout(100);
    }
    await page.screenshot({ path: out });
    await touch('touchEnd', []);
    await browser.close();
    console.log(`${out}: 390x844 at device pixel ratio ${ratio}`);
  } finally {
    server.kill();
  }
})();
