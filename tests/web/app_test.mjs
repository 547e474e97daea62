// The web page as an app, in Debian's chromium driven by playwright-core:
// installable, drawn offline from its worker's cache pixel for pixel as GDI
// draws it, replaced whole by a new build at the same address (also when
// the new build takes over half way through a start), the same under a
// sub-path, as before where no worker can run, and the rules for input
// once installed.
//
//   node tests/web/app_test.mjs WEB_DIR WEB_SOURCE_DIR REFERENCE_DIR [CMAKE [SCREENSHOT]]
//
// The second and third builds are the first one's with a changed module (a
// custom section added), stamped again by web/stamp.cmake. SCREENSHOT, when
// given, is where the page drawn offline from its cache is saved. Prints a
// line per check and ends with 1 when any failed.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
  cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, symlinkSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { comparePictures, findChromium, launchOptions } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '../../tools/static-server.mjs'));
const [webDir, sourceDir, referenceDir] = process.argv.slice(2, 5).map((p) => resolve(p));
const cmake = process.argv[5] || 'cmake';
const screenshotPath = process.argv[6];
const seed = 946684800;
let failures = 0;

function check(name, ok, detail = '') {
  console.log(`${ok ? 'PASS' : 'FAIL'}: ${name}${detail ? ` (${detail})` : ''}`);
  if (!ok) failures += 1;
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const buildOf = (dir) => (readFileSync(join(dir, 'index.html'), 'utf8').match(/data-build="([^"]*)"/) || [])[1];
const digestsOf = (dir) => Object.fromEntries(readdirSync(dir).filter((n) => n !== 'sw.js')
  .map((n) => [n, sha256(readFileSync(join(dir, n)))]));

const work = mkdtempSync(join(tmpdir(), 'tolvenra-app-'));

// Another build: this one's module with a custom section (the same code,
// other bytes), stamped again as the build stamps.
function nextBuild(name, text) {
  const dir = join(work, name);
  cpSync(webDir, dir, { recursive: true });
  const section = Buffer.concat([Buffer.from([13]), Buffer.from('tolvenra.test'), Buffer.from(text)]);
  const wasm = readFileSync(join(dir, 'tolvenra.wasm'));
  writeFileSync(join(dir, 'tolvenra.wasm'), Buffer.concat([wasm, Buffer.from([0, section.length]), section]));
  if (existsSync(join(sourceDir, 'stamp.cmake'))) {
    execFileSync(cmake, [`-DSRC=${sourceDir}`, `-DOUT=${dir}`, '-P', join(sourceDir, 'stamp.cmake')]);
  }
  return dir;
}
const builds = { a: webDir, b: nextBuild('b', 'second'), c: nextBuild('c', 'third') };

// A site whose page folder is a link, swapped whole for the next build as
// an upload would replace it.
function site(name, subPath) {
  const root = join(work, name);
  const link = subPath ? join(root, subPath) : root;
  mkdirSync(dirname(link), { recursive: true });
  const point = (dir) => {
    const fresh = `${link}.new`;
    rmSync(fresh, { force: true });
    symlinkSync(dir, fresh);
    renameSync(fresh, link);
  };
  point(builds.a);
  return new Promise((done) => {
    const server = serve(root, 0, (port) => {
      done({ server, point, url: `http://127.0.0.1:${port}/${subPath ? `${subPath}/` : ''}`, port });
    });
  });
}

// Everything a page reports as an error, and the digest of each module it
// instantiates. Where a test asks (test.hold in the session), the page's
// fetch of its module waits until the server has the next build and that
// build's worker has taken over: the race of a start against an update.
const initScript = () => {
  const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, '0')).join('');
  if (window.WebAssembly && window.crypto && crypto.subtle) {
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = async function (bytes, imports) {
      document.documentElement.dataset.testWasm = hex(await crypto.subtle.digest('SHA-256', bytes));
      return instantiate.call(this, bytes, imports);
    };
  }
  const plainFetch = window.fetch;
  window.fetch = async function (input, init) {
    if (String(input).startsWith('tolvenra.wasm') && sessionStorage.getItem('test.hold') === '1') {
      sessionStorage.removeItem('test.hold');
      await window.testNextBuild();
      const registration = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
      if (registration) {
        await registration.update().catch(() => {});
        // Taken over: this page's own set deleted (or, with no takeover at
        // all, some seconds later: the checks then say so).
        const own = document.documentElement.dataset.build;
        for (let tries = 0; tries < 200; tries += 1) {
          if (!(await caches.keys()).some((name) => name.endsWith(' ' + own))) break;
          await window.testPause(50);  // the page's own timers are the test's paused clock
        }
      }
    }
    return plainFetch.call(this, input, init);
  };
};

const time = new Date('2026-12-18T00:00:00Z');
async function launch(args = []) {
  const options = launchOptions(findChromium());
  // A profile of its own: an incognito context can install nothing.
  const context = await chromium.launchPersistentContext(mkdtempSync(join(work, 'profile-')), {
    ...options, args: [...options.args, ...args], viewport: { width: 800, height: 600 },
  });
  // A minute early, so that the pause is never at a moment already past
  // (on a loaded machine the clock ran on past it before the pause came).
  await context.clock.install({ time: new Date(time.getTime() - 60000) });
  await context.clock.pauseAt(time);
  await context.addInitScript(initScript);
  return context;
}

function watch(page) {
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  return page;
}

const started = (page) =>
  page.waitForFunction(() => document.body && document.body.dataset.started === 'yes', null, { timeout: 15000 });
const controlled = (page) =>
  page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null, null,
                       { timeout: 15000 }).then(() => true, () => false);
const ticks = async (page) => Number(await page.evaluate(() => document.body.dataset.ticks || 0));

// Which build the page runs: its document's, its script's, its module's.
const running = (page) => page.evaluate(() => ({
  html: document.documentElement.dataset.build, js: document.body.dataset.build,
  wasm: document.documentElement.dataset.testWasm,
}));

function runsBuild(name, seen, dir) {
  const wanted = { html: buildOf(dir), js: buildOf(dir), wasm: sha256(readFileSync(join(dir, 'tolvenra.wasm'))) };
  const wrong = Object.keys(wanted).filter((k) => seen[k] !== wanted[k]);
  check(name, wanted.html !== undefined && wrong.length === 0,
        wrong.map((k) => `${k} ${seen[k] || 'none'}, not ${wanted[k]}`).join('; '));
}

// Every cache of the origin: its requests' URLs and their bodies' digests.
const cachesOf = (page) => page.evaluate(async () => {
  const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, '0')).join('');
  const all = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    all[name] = {};
    for (const request of await cache.keys()) {
      all[name][request.url] = hex(await crypto.subtle.digest('SHA-256', await (await cache.match(request)).arrayBuffer()));
    }
  }
  return all;
});

// The new build's worker takes over a moment after the start that brought
// it (the browser checks for it after the page has loaded): waited for.
async function holdsOnly(name, page, base, dir) {
  const wanted = Object.fromEntries(Object.entries(digestsOf(dir)).map(([n, d]) => [base + n, d]));
  const judge = async () => {
    const all = await cachesOf(page);
    const names = Object.keys(all);
    const entries = names.length === 1 ? all[names[0]] : {};
    const wrong = [...new Set([...Object.keys(wanted), ...Object.keys(entries)])]
      .filter((u) => wanted[u] !== entries[u]).map((u) => u.slice(base.length));
    return { ok: names.length === 1 && names[0].includes(buildOf(dir)) && wrong.length === 0, names, wrong };
  };
  let seen = await judge();
  for (const until = Date.now() + 20000; !seen.ok && Date.now() < until;) {
    await new Promise((done) => setTimeout(done, 200));
    seen = await judge();
  }
  check(name, seen.ok, `caches: ${seen.names.join(', ') || 'none'}` +
        `${seen.wrong.length ? `; not as built: ${seen.wrong.join(', ')}` : ''}`);
}

// A screenshot against a GDI picture.
async function differing(context, shot, referenceName) {
  return comparePictures(context, shot, readFileSync(join(referenceDir, referenceName)));
}

async function pixels(name, page, save) {
  await started(page);
  await page.clock.runFor(12000);
  const ran = await ticks(page);
  const shot = await page.screenshot({ type: 'png' });
  if (save) writeFileSync(save, shot);
  const result = await differing(page.context(), shot, '800x600-12.png');
  check(`${name}: ${ran} ticks, ${result.count} of ${result.size} pixels differ from GDI's`,
        ran === 12 && result.count === 0);
}

// The whole life of the app at one address: installable; replaced by a
// second build on a reload; by a third half way through a start; then the
// server gone and the page reloaded offline.
async function life(where, subPath, save) {
  const { server, point, url } = await site(`site-${where.replace(/\W+/g, '-')}`, subPath);
  const context = await launch();
  try {
    const page = watch(await context.newPage());
    const cdp = await context.newCDPSession(page);
    await page.goto(`${url}?seed=${seed}`);
    await started(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(`${where}: installable`, installabilityErrors.length === 0,
          installabilityErrors.map((e) => e.errorId).join(', '));
    const manifest = await cdp.send('Page.getAppManifest');
    const data = manifest.data ? JSON.parse(manifest.data) : {};
    const startUrl = data.start_url && new URL(data.start_url, manifest.url).href;
    check(`${where}: the manifest parses, and starts and stays in this folder`,
          manifest.errors.length === 0 && startUrl === url && new URL(data.scope || '/', manifest.url).href === url,
          `${manifest.errors.map((e) => e.message).join('; ')} start ${startUrl}`);
    check(`${where}: a first visit is taken over by the worker`, await controlled(page));
    await holdsOnly(`${where}: the cache holds the first build's files`, page, url, builds.a);

    point(builds.b);
    await page.reload();
    await started(page);
    runsBuild(`${where}: one reload after the server has a second build, the page runs it`,
              await running(page), builds.b);
    await holdsOnly(`${where}: the cache holds only the second build's files`, page, url, builds.b);

    // The third build takes over after the page's document and script came
    // from the second, before its module did.
    await page.exposeFunction('testNextBuild', () => point(builds.c));
    await page.exposeFunction('testPause', (ms) => new Promise((done) => setTimeout(done, ms)));
    let loads = 0;
    page.on('load', () => { loads += 1; });
    await page.evaluate(() => sessionStorage.setItem('test.hold', '1'));
    await page.reload();
    const settled = await page.waitForFunction(() => !sessionStorage.getItem('test.hold') &&
                                                     document.body.dataset.started === 'yes', null, { timeout: 20000 })
      .then(() => true, () => false);
    check(`${where}: a start overtaken by a new build starts`, settled);
    runsBuild(`${where}: a start overtaken by a new build runs the new one whole (${loads} loads)`,
              await running(page), builds.c);
    check(`${where}: that start loaded once more, and only once`, loads === 2, `${loads} loads`);
    await holdsOnly(`${where}: the cache holds only the third build's files`, page, url, builds.c);
    // The browser reports the gone module's 410 itself; nothing else.
    const errors = page.errors.filter((e) => !/status of 410/.test(e));
    check(`${where}: no console errors`, errors.length === 0, errors.join('; '));

    // No network at all: the server gone, the browser offline; reloaded.
    server.close();
    server.closeAllConnections();
    await context.setOffline(true);
    page.errors = [];
    const response = await page.reload().catch((e) => ({ error: e }));
    check(`${where}: offline, reloaded, the page comes from its worker`,
          !response.error && response.fromServiceWorker(), response.error ? String(response.error).split('\n')[0] : '');
    if (!response.error) {
      await pixels(`${where}: offline, from the cache`, page, save);
      runsBuild(`${where}: offline, the third build`, await running(page), builds.c);
    }
    check(`${where}: offline: no console errors`, page.errors.length === 0, page.errors.join('; '));
  } finally {
    await context.close();
    server.close();
  }
}

// Where no worker may run (plain http on another host than this one), the
// page runs as it did before it had one.
async function withoutWorker() {
  const { server, port } = await site('site-insecure');
  const context = await launch(['--host-resolver-rules=MAP tolvenra.test 127.0.0.1']);
  try {
    const page = watch(await context.newPage());
    await page.goto(`http://tolvenra.test:${port}/?seed=${seed}`);
    await pixels('plain http on another host, no worker', page);
    check('plain http on another host: no worker, no cache',
          await page.evaluate(() => !window.isSecureContext && !navigator.serviceWorker && !window.caches));
    check('plain http on another host: no console errors', page.errors.length === 0, page.errors.join('; '));
  } finally {
    await context.close();
    server.close();
  }
}

// Installed: the browser's own install and launch (the DevTools protocol's
// PWA domain). In its window the page keeps its rules and the screen is
// kept awake; opened full screen it offers no Full screen control, and no
// input leaves or closes it.
async function installed() {
  const { server, url } = await site('site-app');
  const context = await launch();
  try {
    const page = watch(await context.newPage());
    await page.goto(url);
    await started(page);
    await controlled(page);
    const browserCdp = await context.browser().newBrowserCDPSession();
    await browserCdp.send('PWA.install', { manifestId: url, installUrlOrBundleUrl: url });
    await browserCdp.send('PWA.changeAppUserSettings', { manifestId: url, displayMode: 'standalone' });
    const launched = context.waitForEvent('page');
    const { targetId } = await browserCdp.send('PWA.launch', { manifestId: url });
    const app = watch(await launched);
    await started(app);
    // The browser opened this window, not Playwright, so the page's first
    // script may have run before the paused clock reached it, its ticker on
    // the real clock (seen on a loaded 2-core machine: no tick in a 3 s
    // runFor). Loaded again, it starts on the test's clock.
    await app.reload();
    await started(app);
    const mode = () => app.evaluate(() => ['fullscreen', 'standalone', 'browser']
      .find((m) => matchMedia(`(display-mode: ${m})`).matches));
    const state = () => app.evaluate(() => ({
      full: document.fullscreenElement !== null, lock: document.body.dataset.wakeLock || 'none',
      button: !document.getElementById('fullscreen-button').hidden && !document.getElementById('controls').hidden,
      settings: !document.getElementById('controls').hidden,
    }));
    const held = () => app.waitForFunction(() => document.body.dataset.wakeLock === 'held', null, { timeout: 5000 })
      .then(() => true, () => false);
    check('installed, in its own window: standalone', await mode() === 'standalone', await mode());
    check('installed, in its own window: the screen is kept awake without full screen',
          await held() && !(await state()).full);
    await app.mouse.move(200, 200);
    check('installed, in its own window: a move shows the Full screen control', (await state()).button);
    await app.keyboard.press('f');
    await app.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 }).catch(() => {});
    check('installed, in its own window: F goes full screen', (await state()).full);
    await app.keyboard.press('a');
    await app.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 }).catch(() => {});
    const after = await state();
    check('installed, in its own window: a key leaves full screen, back to the window, still awake',
          !after.full && !app.isClosed() && await held(), JSON.stringify(after));

    // Its window full screen, as a browser opens an app whose manifest asks.
    const { windowId } = await browserCdp.send('Browser.getWindowForTarget', { targetId });
    await browserCdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'fullscreen' } });
    await app.waitForFunction(() => document.body.dataset.display === 'fullscreen', null, { timeout: 5000 })
      .catch(() => {});
    check('installed, full screen: the page follows the display mode', await mode() === 'fullscreen', await mode());
    await app.mouse.move(300, 300);
    let s = await state();
    check('installed, full screen: a move shows Settings, no Full screen control', s.settings && !s.button,
          JSON.stringify(s));
    const before = await ticks(app);
    await app.keyboard.press('f');
    await app.keyboard.press('Escape');
    await app.mouse.click(400, 100);
    await app.mouse.move(700, 500);
    await app.clock.runFor(3000);
    s = await state();
    const modeAfter = await mode();
    const ticked = await ticks(app) - before;
    check('installed, full screen: keys, a click and a move leave nothing and close nothing',
          !s.full && !app.isClosed() && modeAfter === 'fullscreen' && ticked === 3,
          JSON.stringify({ ...s, mode: modeAfter, ticked }));
    check('installed, full screen: the screen is kept awake', await held());
    check('installed: no console errors', app.errors.length === 0 && page.errors.length === 0,
          [...app.errors, ...page.errors].join('; '));
  } finally {
    await context.close();
    server.close();
  }
}

try {
  await life('at the root', '', screenshotPath);
  await life('under a sub-path', 'saver/tolvenra');
  await withoutWorker();
  await installed().catch((error) => check('installed: the browser installs and opens the app', false,
                                             String(error.message || error).split('\n')[0]));
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log(failures === 0 ? 'all checks passed' : `${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
