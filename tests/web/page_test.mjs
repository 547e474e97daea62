// The web page in Debian's chromium, headless, driven by playwright-core:
// its pictures against GDI's (tests/web/gdi/, drawn under Wine), and its
// behaviour as a saver. Time is the page's fake clock, paused, so that only
// the test moves it: twelve ticks take no twelve seconds, and a slow step
// gives no extra tick.
//
//   node tests/web/page_test.mjs WEB_DIR REFERENCE_DIR
//
// Chromium is `chromium` on PATH, or TOLVENRA_CHROMIUM. Prints a line per
// check and ends with 1 when any failed.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { comparePictures, findChromium, launchOptions } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [webDir, referenceDir] = process.argv.slice(2).map((p) => resolve(p));
const seed = 946684800;
let failures = 0;

function check(name, ok, detail = '') {
  console.log(`${ok ? 'PASS' : 'FAIL'}: ${name}${detail ? ` (${detail})` : ''}`);
  if (!ok) failures += 1;
}

// tools/run-web itself serves the page; its first line gives the address.
function runWeb() {
  return new Promise((done, fail) => {
    const server = spawn(join(here, '../../tools/run-web'), ['--port', '0', webDir],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) done({ server, url: found[0] });
    });
    server.on('exit', (code) => fail(new Error(`tools/run-web ended with ${code}: ${text}`)));
  });
}

const { server, url } = await runWeb();
const browser = await chromium.launch(launchOptions(findChromium()));

// A page on its own context (own storage), with the fake clock and a record
// of everything it reported as an error.
async function open({ width = 800, height = 600, scale = 1, query = '', init, context } = {}) {
  const ownContext = context || await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: scale,
  });
  // Paused: an installed clock otherwise also runs with real time, and a
  // busy machine would then slip extra ticks in between the steps. Both
  // before the page exists, which then starts at this very instant (on a
  // live page real time may already have passed it).
  // Installed a minute early: the installed clock runs on until the pause,
  // and a pause at a moment already past fails.
  const time = new Date('2026-12-18T00:00:00Z');
  await ownContext.clock.install({ time: new Date(time.getTime() - 60000) });
  await ownContext.clock.pauseAt(time);
  const page = await ownContext.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (init) await page.addInitScript(init);
  await page.goto(url + query);
  return page;
}

async function started(page) {
  await page.waitForFunction(() => document.body.dataset.started === 'yes', null, { timeout: 10000 });
}

async function ticks(page) {
  return Number(await page.evaluate(() => document.body.dataset.ticks || 0));
}

// The page's screenshot against a reference PNG.
async function differing(page, referenceName) {
  return comparePictures(browser, await page.screenshot({ type: 'png' }), readFileSync(join(referenceDir, referenceName)));
}

// The box round every lit pixel of the canvas.
async function litBox(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let left = Infinity, right = -1, top = Infinity, bottom = -1;
    for (let y = 0; y < canvas.height; y += 1) {
      for (let x = 0; x < canvas.width; x += 1) {
        const i = (y * canvas.width + x) * 4;
        if (d[i] || d[i + 1] || d[i + 2]) {
          left = Math.min(left, x); right = Math.max(right, x);
          top = Math.min(top, y); bottom = Math.max(bottom, y);
        }
      }
    }
    return { width: canvas.width, height: canvas.height, left, right, top, bottom };
  });
}

async function pixelTest(name, options, ticksToRun, referenceName) {
  const page = await open(options);
  await started(page);
  await page.clock.runFor(ticksToRun * 1000);
  const ran = await ticks(page);
  const result = await differing(page, referenceName);
  check(`${name}: ${ran} ticks, ${result.count} of ${result.size} pixels differ from GDI's` +
        ` (GDI lit ${result.lit})`, ran === ticksToRun && result.count === 0);
  check(`${name}: no console errors`, page.errors.length === 0, page.errors.join('; '));
  await page.context().close();
  return page;
}

try {
  // Pixel for pixel against GDI.
  const q = `?seed=${seed}`;
  await pixelTest('800x600, ratio 1', { query: q }, 12, '800x600-12.png');
  await pixelTest('800x600, ratio 2', { query: q, scale: 2 }, 12, '1600x1200-12.png');
  await pixelTest('800x600, red=456&green=40', { query: `${q}&red=456&green=40` }, 12,
                  '800x600-12-456,40,0.png');
  await pixelTest('1024x768, 40 ticks (a radius reset, 30-point figures)',
                  { width: 1024, height: 768, query: q }, 40, '1024x768-40.png');

  // Parameters that are no decimal from 0 to 4294967295: a notice that goes
  // by itself; the animation goes on, with what was good.
  {
    const page = await open({ query: '?seed=12x&red=-1&blue=4294967296&green=4294967295' });
    await started(page);
    const notice = page.locator('#notice');
    const text = await notice.textContent();
    check('bad parameters: a notice names each ignored one',
          await notice.isVisible() && ['seed=12x', 'red=-1', 'blue=4294967296'].every((t) => text.includes(t)) &&
          !text.includes('green'), text);
    await page.clock.runFor(3000);
    const colours = await page.evaluate(() => {
      const c = document.getElementById('screen');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) seen.add(d[i + 1]);
      return [...seen];
    });
    // green=4294967295 is 255: every coloured pen is halfway to green 255,
    // red and blue 0, so its green is at least 127.
    check('bad parameters: the animation goes on with green=4294967295 as 255',
          await ticks(page) === 3 && colours.length > 0 && colours.every((g) => g >= 127),
          `greens ${colours.join(',')}`);
    await page.clock.runFor(6000);
    check('bad parameters: the notice goes away by itself', !(await notice.isVisible()));
    check('bad parameters: no console errors', page.errors.length === 0, page.errors.join('; '));
    await page.context().close();
  }

  // Full screen: the control, the key F, and leaving by the Windows rules.
  {
    const page = await open({ query: q });
    await started(page);
    const button = page.locator('#fullscreen-button');
    const isFull = () => page.evaluate(() => document.fullscreenElement !== null);
    check('without input only the animation shows',
          !(await button.isVisible()) && !(await page.locator('#settings').isVisible()));
    await page.mouse.move(300, 300);
    check('a pointer move shows the Full screen control', await button.isVisible());
    const box = await button.boundingBox();
    const x = Math.round(box.x + box.width / 2), y = Math.round(box.y + box.height / 2);
    await page.mouse.click(x, y);
    await page.waitForFunction(() => document.body.dataset.fullScreen === 'on');
    check('the control enters full screen', await isFull());
    await page.waitForFunction(() => document.body.dataset.wakeLock === 'held', null, { timeout: 5000 })
      .catch(() => {});
    check('full screen holds a screen wake lock',
          await page.evaluate(() => document.body.dataset.wakeLock === 'held'));
    await page.mouse.move(x + 2, y + 1);
    await page.mouse.move(x + 1, y + 3);  // 4 from the anchor, across and down added
    await page.mouse.move(x + 3, y + 1);
    check('moves of 4 pixels from the anchor stay', await isFull());
    await page.mouse.move(x + 3, y + 2);  // 5
    await page.waitForFunction(() => !document.fullscreenElement);
    check('a move of 5 pixels from the anchor leaves', !(await isFull()));
    check('leaving lets the wake lock go', await page.evaluate(() => !document.body.dataset.wakeLock));

    await page.keyboard.press('f');
    await page.waitForFunction(() => document.body.dataset.fullScreen === 'on');
    check('the key F enters full screen', await isFull());
    await page.keyboard.press('a');
    await page.waitForFunction(() => !document.fullscreenElement);
    check('a key leaves full screen', !(await isFull()));

    await page.keyboard.press('F');
    await page.waitForFunction(() => document.body.dataset.fullScreen === 'on');
    await page.mouse.down();
    await page.mouse.up();
    await page.waitForFunction(() => !document.fullscreenElement);
    check('a mouse button leaves full screen', !(await isFull()));
    check('full screen: no console errors', page.errors.length === 0, page.errors.join('; '));
    await page.context().close();
  }

  // Settings: kept in localStorage, used at the next start; the address's
  // colour wins over them.
  {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    let page = await open({ context, query: q });
    await started(page);
    await page.mouse.move(200, 200);
    await page.locator('#settings-button').click();
    await page.locator('#red').fill('456');
    await page.locator('#green').fill('40');
    await page.locator('#blue').fill('0');
    await page.locator('#settings button[type=submit]').click();
    const stored = await page.evaluate(() => localStorage.getItem('tolvenra.colour'));
    check('settings: OK stores the three numbers', stored === '{"red":456,"green":40,"blue":0}', stored);
    await page.close();

    page = await open({ context, query: q });
    await started(page);
    await page.mouse.move(200, 200);
    await page.locator('#settings-button').click();
    const shown = await page.evaluate(() => ['red', 'green', 'blue'].map((id) => document.getElementById(id).value));
    check('settings: the panel shows the stored numbers again', shown.join(',') === '456,40,0', shown.join(','));
    // The arrows step by one within 0 to 255, as the dialog's do.
    const stepped = [];
    for (const [id, start, key, expected] of [['red', '255', 'ArrowUp', '255'], ['red', '254', 'ArrowUp', '255'],
                                              ['green', '0', 'ArrowDown', '0'], ['blue', '100', 'ArrowDown', '99']]) {
      const field = page.locator(`#${id}`);
      await field.fill(start);
      await field.press(key);
      const value = await field.inputValue();
      if (value !== expected) stepped.push(`${id} ${start} ${key}: ${value}, not ${expected}`);
    }
    check('settings: the arrow keys step by one within 0 to 255', stepped.length === 0, stepped.join('; '));
    await page.locator('#settings-cancel').click();
    await page.mouse.move(0, 0);
    await page.clock.runFor(12000);
    await page.waitForFunction(() => document.getElementById('controls').hidden);
    let result = await differing(page, '800x600-12-456,40,0.png');
    check(`settings: a new start draws with them: ${result.count} pixels differ from GDI's`, result.count === 0);
    await page.close();

    page = await open({ context, query: q });
    await started(page);
    await page.evaluate(() => localStorage.setItem('tolvenra.colour', '{"red":1,"green":2,"blue":3}'));
    await page.close();
    page = await open({ context, query: `${q}&red=456&green=40` });
    await started(page);
    await page.clock.runFor(12000);
    result = await differing(page, '800x600-12-456,40,0.png');
    check(`settings: the address's colour wins over stored ones: ${result.count} pixels differ`,
          result.count === 0);
    check('settings: no console errors', page.errors.length === 0, page.errors.join('; '));
    await context.close();
  }

  // A resize re-centres the figures, as the X11 module's do.
  {
    const page = await open({ query: q });
    await started(page);
    await page.clock.runFor(5000);
    await page.setViewportSize({ width: 600, height: 400 });
    await page.waitForFunction(() => document.getElementById('screen').width === 600);
    await page.clock.runFor(3000);
    const b = await litBox(page);
    const cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    check(`resize: ${b.width}x${b.height}, the figures since centred on (${cx}, ${cy})`,
          b.width === 600 && b.height === 400 && Math.abs(cx - 300) <= 1 && Math.abs(cy - 200) <= 1);
    check('resize: the animation went on', await ticks(page) === 8);
    check('resize: no console errors', page.errors.length === 0, page.errors.join('; '));
    await page.context().close();
  }

  // Bad input never breaks it: a plain message or a black page.
  {
    const cases = [
      ['no WebAssembly', { init: () => { delete window.WebAssembly; } }, /WebAssembly/],
      ['no canvas', { init: () => { HTMLCanvasElement.prototype.getContext = () => null; } }, /canvas/],
    ];
    for (const [name, options, expected] of cases) {
      const page = await open({ ...options, query: q });
      await page.waitForFunction(() => !document.getElementById('message').hidden);
      const text = await page.locator('#message').textContent();
      await page.clock.runFor(3000);
      check(`${name}: a plain message, no exception`, expected.test(text) && page.errors.length === 0,
            `${text}${page.errors.length ? '; ' + page.errors.join('; ') : ''}`);
      await page.context().close();
    }
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    await context.route(/\/tolvenra\.wasm(\?|$)/, (route) => route.abort());
    const page = await open({ context, query: q });
    await page.waitForFunction(() => !document.getElementById('message').hidden);
    const thrown = page.errors.filter((e) => !/Failed to load resource/.test(e));
    check('no module to load: a plain message, no exception', thrown.length === 0,
          await page.locator('#message').textContent());
    await context.close();

    for (const [w, h] of [[1, 1], [19, 600], [800, 1]]) {
      const tiny = await open({ width: w, height: h, query: q });
      await started(tiny);
      await tiny.clock.runFor(30000);
      const ran = await ticks(tiny);
      check(`a ${w}x${h} window: ticks go on without errors`,
            ran === 30 && tiny.errors.length === 0, [`${ran} ticks`, ...tiny.errors].join('; '));
      await tiny.setViewportSize({ width: 300, height: 200 });
      await tiny.waitForFunction(() => document.getElementById('screen').width === 300);
      await tiny.clock.runFor(6000);
      check(`a ${w}x${h} window grown to 300x200 draws again`,
            (await litBox(tiny)).right >= 0 && tiny.errors.length === 0, tiny.errors.join('; '));
      await tiny.context().close();
    }
  }
} finally {
  await browser.close();
  server.kill();
}
console.log(failures === 0 ? 'all checks passed' : `${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
