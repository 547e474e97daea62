// The figures of bench/web-page; see there.
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const [dir, tickCount, beforeDir] = [process.argv[2], Number(process.argv[3]), process.argv[4]];
const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');
const { findChromium, launchOptions } = await import(pathToFileURL(join(here, '../tests/web/browser.mjs')));
const { serve } = await import(pathToFileURL(join(here, '../tools/static-server.mjs')));

// The page's own files (what a visit needs to run) and what only an
// install needs (manifest and icons), each against its budget.
const appFiles = (name) => name === 'manifest.webmanifest' || name.endsWith('.png');
for (const [title, wanted, budget] of [["page's own files", (n) => !appFiles(n), 64],
                                       ['manifest and icons', appFiles, 32]]) {
  let total = 0;
  console.log(`${title}:`);
  for (const name of readdirSync(dir).filter(wanted).sort()) {
    const size = statSync(join(dir, name)).size;
    total += size;
    console.log(`  ${name.padEnd(22)} ${String(size).padStart(7)} bytes`);
  }
  console.log(`  together               ${String(total).padStart(7)} bytes` +
              ` (${(total / 1024).toFixed(1)} KiB of ${budget} KiB)`);
}

const server = serve(dir, 0, async (port) => {
  const browser = await chromium.launch(launchOptions(findChromium()));
  try {
    const page = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
    await page.goto(`http://127.0.0.1:${port}/?seed=946684800`);
    await page.waitForFunction(() => document.body.dataset.started === 'yes');

    // The page's own module, a second instance timed tick by tick: only the
    // ticks whose coloured figure has 30 points (radius above 150) count.
    // With an earlier build's module, its ticks are timed too, in turns
    // with this one's, on a canvas of its own.
    const before = beforeDir ? [...readFileSync(join(beforeDir, 'tolvenra.wasm'))] : null;
    const times = await page.evaluate(async ([count, beforeBytes]) => {
      const instance = async (bytes) => {
        const core = (await WebAssembly.instantiate(bytes, {})).instance.exports;
        const canvas = document.createElement('canvas');
        canvas.width = 1920;
        canvas.height = 1080;
        const context = canvas.getContext('2d', { alpha: false });
        core.start(1920, 1080, 946684800);
        const image = new ImageData(new Uint8ClampedArray(core.memory.buffer, core.pixels(), 1920 * 1080 * 4), 1920, 1080);
        context.putImageData(image, 0, 0);
        core.mark_copied();
        return { core, context, image, ticks: [], draws: [], box: 0 };
      };
      const tick = (run) => {
        const { core, context, image } = run;
        const thirty = core.radius() > 150;
        const start = performance.now();
        core.tick();
        const drawn = performance.now();
        const left = core.changed_left(), right = core.changed_right();
        const top = core.changed_top(), bottom = core.changed_bottom();
        context.putImageData(image, 0, 0, left, top, right - left + 1, bottom - top + 1);
        context.getImageData(0, 0, 1, 1);  // the copy is done, not queued
        core.mark_copied();
        const spent = performance.now() - start;
        if (thirty) {
          run.ticks.push(spent);
          run.draws.push(drawn - start);
          run.box += (right - left + 1) * (bottom - top + 1) / (1920 * 1080);
        }
      };
      const runs = [await instance(await (await fetch('tolvenra.wasm')).arrayBuffer())];
      if (beforeBytes) runs.push(await instance(new Uint8Array(beforeBytes)));
      for (let i = 0; runs[0].ticks.length < count; i += 1) {
        // Who goes first alternates.
        for (const run of i % 2 ? [...runs].reverse() : runs) tick(run);
      }
      const floors = [];
      const { context, image } = runs[0];
      for (let i = 0; i < 50; i += 1) {
        const start = performance.now();
        context.putImageData(image, 0, 0);
        context.getImageData(0, 0, 1, 1);
        floors.push(performance.now() - start);
      }
      return { runs: runs.map(({ ticks, draws, box, core }) =>
        ({ ticks, draws, box: box / ticks.length, memory: core.memory.buffer.byteLength })), floors };
    }, [tickCount, before]);
    // The page's clock counts in steps of 0.1 ms; the mean of many
    // readings is finer than any one of them.
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    const mean = (v) => v.reduce((a, b) => a + b, 0) / v.length;
    const [after, earlier] = times.runs;
    const tick = mean(after.ticks);
    const floor = mean(times.floors);
    const worst = Math.max(...after.ticks);
    console.log(`30-point tick at 1920x1080: mean ${tick.toFixed(2)} ms, median ${median(after.ticks).toFixed(1)} ms,` +
                ` slowest ${worst.toFixed(1)} ms of ${after.ticks.length} (budget 2 ms)`);
    console.log(`  of which the core's drawing: mean ${mean(after.draws).toFixed(2)} ms;` +
                ` the copy of the changed box (${(100 * after.box).toFixed(1)} % of the canvas on average): the rest`);
    console.log(`floor, a whole frame to the canvas: mean ${floor.toFixed(2)} ms;` +
                ` the tick is ${(tick / floor).toFixed(2)} x the floor`);
    if (earlier) {
      console.log(`  before, the same ticks in turns: mean ${mean(earlier.ticks).toFixed(2)} ms, of which drawing` +
                  ` ${mean(earlier.draws).toFixed(2)} ms; box ${(100 * earlier.box).toFixed(1)} % of the canvas`);
      console.log(`  after / before: the tick ${(tick / mean(earlier.ticks)).toFixed(2)} x (goal <= 0.85),` +
                  ` the drawing ${(mean(after.draws) / mean(earlier.draws)).toFixed(2)} x;` +
                  ` the module's memory ${after.memory} bytes against ${earlier.memory}`);
    } else {
      console.log(`  the module's memory: ${after.memory} bytes`);
    }

    // Start-up: from the navigation to the core's first picture, a first
    // visit (a fresh profile: everything from the server) beside a visit
    // from the worker's cache, and beside a floor, the server's smallest
    // answer (its 404 page) loaded in the same browser; and from the cache
    // with the browser offline. Taken in turns, medians of BENCH_STARTS each.
    const starts = Number(process.env.BENCH_STARTS || 10);
    const startedAt = () => {
      new MutationObserver((_, observer) => {
        if (document.body && document.body.dataset.started === 'yes') {
          window.startedAt = performance.now();
          observer.disconnect();
        }
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-started'] });
    };
    const startOf = async (page, address) => {
      await page.goto(address);
      await page.waitForFunction(() => window.startedAt !== undefined);
      return page.evaluate(() => window.startedAt);
    };
    const profiles = [];
    const profile = () => {
      profiles.push(mkdtempSync(join(tmpdir(), 'tolvenra-bench-')));
      return chromium.launchPersistentContext(profiles[profiles.length - 1],
                                              { ...launchOptions(findChromium()), viewport: { width: 1920, height: 1080 } });
    };
    const address = `http://127.0.0.1:${port}/?seed=946684800`;
    const first = [], cached = [], offline = [], floorStarts = [];
    const kept = await profile();
    await kept.addInitScript(startedAt);
    const warm = await kept.newPage();
    await startOf(warm, address);
    await warm.waitForFunction(() => navigator.serviceWorker.controller !== null);
    for (let i = 0; i < starts; i += 1) {
      const fresh = await profile();
      await fresh.addInitScript(startedAt);
      first.push(await startOf(await fresh.newPage(), address));
      await fresh.close();
      const page = await kept.newPage();
      const response = await page.goto(address);
      if (!response.fromServiceWorker()) throw new Error('a visit with the worker did not come from it');
      await page.waitForFunction(() => window.startedAt !== undefined);
      cached.push(await page.evaluate(() => window.startedAt));
      await page.close();
      await kept.setOffline(true);
      const away = await kept.newPage();
      offline.push(await startOf(away, address));
      await away.close();
      await kept.setOffline(false);
      const floorPage = await kept.newPage();
      await floorPage.goto(`http://127.0.0.1:${port}/no-such-file`);
      floorStarts.push(await floorPage.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
      await floorPage.close();
    }
    await kept.close();
    for (const p of profiles) rmSync(p, { recursive: true, force: true });
    const startFloor = median(floorStarts);
    console.log(`start-up, navigation to the first picture (median of ${starts}):` +
                ` first visit ${median(first).toFixed(1)} ms (${(median(first) / startFloor).toFixed(1)} x the floor),` +
                ` from the cache ${median(cached).toFixed(1)} ms (${(median(cached) / startFloor).toFixed(1)} x the floor;` +
                ` the worker asks the server for a newer build first), from the cache offline` +
                ` ${median(offline).toFixed(1)} ms (${(median(offline) / startFloor).toFixed(1)} x the floor)`);
    console.log(`floor, the server's 404 page loaded: ${startFloor.toFixed(1)} ms`);

    // After 1 minute, then every 15 minutes of three hours.
    const readHeap = async (clock, heap) => {
      await clock.runFor(60 * 1000);
      const readings = [await heap()];
      for (let quarter = 0; quarter < 12; quarter += 1) {
        await clock.runFor(15 * 60 * 1000);
        readings.push(await heap());
      }
      return readings;
    };

    // A page's JS heap after a full collection.
    const heapOf = async (page) => {
      const cdp = await page.context().newCDPSession(page);
      return async () => {
        await cdp.send('HeapProfiler.collectGarbage');
        return (await cdp.send('Runtime.getHeapUsage')).usedSize;
      };
    };

    // Three hours of ticks on the fake clock (paused, so that only the
    // bench moves it), the heap read after the first minute and every 15
    // minutes. The first hour is warm-up (the engine's caches and code);
    // what counts is the growth after it.
    const time = new Date('2026-12-18T00:00:00Z');
    const pausedPage = async (options) => {
      const context = await browser.newContext(options);
      await context.clock.install({ time });
      await context.clock.pauseAt(time);  // before the page, which starts then
      return context.newPage();
    };
    const heapPage = await pausedPage({ viewport: { width: 1920, height: 1080 } });
    await heapPage.goto(`http://127.0.0.1:${port}/?seed=946684800`);
    await heapPage.waitForFunction(() => document.body.dataset.started === 'yes');
    const heap = await heapOf(heapPage);
    const readings = await readHeap(heapPage.clock, heap);
    const ticksRun = await heapPage.evaluate(() => document.body.dataset.ticks);
    console.log(`JS heap, after 1 minute then every 15 minutes for 3 hours (${ticksRun} ticks):`);
    console.log(`  ${readings.join(' ')} bytes`);

    // The floor: a page whose timer does nothing, on the same clock.
    const floorPage = await pausedPage({});
    await floorPage.setContent('<script>setInterval(() => {}, 1000)</script>');
    const floorReadings = await readHeap(floorPage.clock, await heapOf(floorPage));
    console.log('floor, an empty timer on the same clock:');
    console.log(`  ${floorReadings.join(' ')} bytes`);
    // Reading 4 is the end of the first hour, reading 12 the end of the third.
    const growth = (r, from, to) => r[to] - r[from];
    console.log(`JS heap growth in the first hour: ${growth(readings, 0, 4)} bytes` +
                ` (floor ${growth(floorReadings, 0, 4)});` +
                ` in the two hours after it: ${growth(readings, 4, 12)} bytes (floor ${growth(floorReadings, 4, 12)})`);
  } finally {
    await browser.close();
    server.close();
  }
});
