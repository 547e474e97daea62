// The figures of bench/web-page; see there.
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const [dir, tickCount] = [process.argv[2], Number(process.argv[3])];
const here = new URL('.', import.meta.url).pathname;
const require = createRequire(join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');
const { findChromium, launchOptions } = await import(pathToFileURL(join(here, '../tests/web/browser.mjs')));
const { serve } = await import(pathToFileURL(join(here, '../tools/static-server.mjs')));

let total = 0;
console.log('page files:');
for (const name of readdirSync(dir).sort()) {
  const size = statSync(join(dir, name)).size;
  total += size;
  console.log(`  ${name.padEnd(16)} ${String(size).padStart(7)} bytes`);
}
console.log(`  together         ${String(total).padStart(7)} bytes (${(total / 1024).toFixed(1)} KiB of 64 KiB)`);

const server = serve(dir, 0, async (port) => {
  const browser = await chromium.launch(launchOptions(findChromium()));
  try {
    const page = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
    await page.goto(`http://127.0.0.1:${port}/?seed=946684800`);
    await page.waitForFunction(() => document.body.dataset.started === 'yes');

    // The page's own module, a second instance timed tick by tick: only the
    // ticks whose coloured figure has 30 points (radius above 150) count.
    const times = await page.evaluate(async (count) => {
      const bytes = await (await fetch('tolvenra.wasm')).arrayBuffer();
      const core = (await WebAssembly.instantiate(bytes, {})).instance.exports;
      const canvas = document.createElement('canvas');
      canvas.width = 1920;
      canvas.height = 1080;
      const context = canvas.getContext('2d', { alpha: false });
      core.start(1920, 1080, 946684800);
      const image = new ImageData(new Uint8ClampedArray(core.memory.buffer, core.pixels(), 1920 * 1080 * 4), 1920, 1080);
      context.putImageData(image, 0, 0);
      core.mark_copied();
      const ticks = [];
      const draws = [];
      while (ticks.length < count) {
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
          ticks.push(spent);
          draws.push(drawn - start);
        }
      }
      const floors = [];
      for (let i = 0; i < 50; i += 1) {
        const start = performance.now();
        context.putImageData(image, 0, 0);
        context.getImageData(0, 0, 1, 1);
        floors.push(performance.now() - start);
      }
      return { ticks, draws, floors };
    }, tickCount);
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    const tick = median(times.ticks);
    const floor = median(times.floors);
    const worst = Math.max(...times.ticks);
    console.log(`30-point tick at 1920x1080: median ${tick.toFixed(2)} ms, slowest ${worst.toFixed(2)} ms` +
                ` of ${times.ticks.length} (budget 2 ms)`);
    console.log(`  of which the core's drawing: median ${median(times.draws).toFixed(2)} ms;` +
                ` the copy of the changed box: the rest`);
    console.log(`floor, a whole frame to the canvas: median ${floor.toFixed(2)} ms;` +
                ` the tick is ${(tick / floor).toFixed(2)} x the floor`);

    // A page's JS heap after a full collection.
    const heapOf = async (page) => {
      const cdp = await page.context().newCDPSession(page);
      return async () => {
        await cdp.send('HeapProfiler.collectGarbage');
        return (await cdp.send('Runtime.getHeapUsage')).usedSize;
      };
    };

    // An hour of ticks on the fake clock, the heap read at the start and
    // every ten minutes.
    const heapPage = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
    await heapPage.clock.install({ time: new Date('2026-12-18T00:00:00Z') });
    await heapPage.goto(`http://127.0.0.1:${port}/?seed=946684800`);
    await heapPage.waitForFunction(() => document.body.dataset.started === 'yes');
    const heap = await heapOf(heapPage);
    await heapPage.clock.runFor(60 * 1000);
    const before = await heap();
    const readings = [];
    for (let minute = 0; minute < 60; minute += 10) {
      await heapPage.clock.runFor(10 * 60 * 1000);
      readings.push(await heap());
    }
    const ticksRun = await heapPage.evaluate(() => document.body.dataset.ticks);
    console.log(`JS heap after 1 minute ${before} bytes; every 10 minutes of the next hour: ` +
                `${readings.join(', ')} (${ticksRun} ticks; growth ${readings[readings.length - 1] - before} bytes)`);

    // The floor: a page whose timer does nothing, on the same fake clock.
    const floorPage = await browser.newPage();
    await floorPage.clock.install({ time: new Date('2026-12-18T00:00:00Z') });
    await floorPage.setContent('<script>setInterval(() => {}, 1000)</script>');
    const floorHeap = await heapOf(floorPage);
    await floorPage.clock.runFor(60 * 1000);
    const floorBefore = await floorHeap();
    await floorPage.clock.runFor(60 * 60 * 1000);
    const floorAfter = await floorHeap();
    console.log(`floor, an empty timer on the same clock: ${floorBefore} then ${floorAfter} bytes` +
                ` (growth ${floorAfter - floorBefore} bytes)`);
  } finally {
    await browser.close();
    server.close();
  }
});
