// Debian's chromium for the tests and the benchmark: found on PATH (or
// TOLVENRA_CHROMIUM), started headless with exact colours and no network
// chatter of its own.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

export function findChromium() {
  if (process.env.TOLVENRA_CHROMIUM) return process.env.TOLVENRA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  throw new Error('chromium not found on PATH (Debian: apt-get install chromium)');
}

export function launchOptions(executablePath) {
  return {
    executablePath,
    headless: true,
    args: ['--force-color-profile=srgb', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  };
}

// How many pixels of a PNG screenshot differ from a reference PNG, and how
// many of the reference's are lit, both decoded by the browser in a blank
// page of OPENER (a browser or a context).
export async function comparePictures(opener, shot, reference) {
  const judge = await opener.newPage();
  try {
    await judge.goto('about:blank');
    return await judge.evaluate(async ([a, b]) => {
      const decode = async (data) => {
        const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = canvas.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        return { w: bitmap.width, h: bitmap.height, d: g.getImageData(0, 0, bitmap.width, bitmap.height).data };
      };
      const x = await decode(a);
      const y = await decode(b);
      if (x.w !== y.w || x.h !== y.h) return { size: `${x.w}x${x.h} against ${y.w}x${y.h}`, count: -1, lit: 0 };
      let count = 0;
      let lit = 0;
      for (let i = 0; i < x.d.length; i += 4) {
        if (x.d[i] !== y.d[i] || x.d[i + 1] !== y.d[i + 1] || x.d[i + 2] !== y.d[i + 2]) count += 1;
        if (y.d[i] || y.d[i + 1] || y.d[i + 2]) lit += 1;
      }
      return { size: `${x.w}x${x.h}`, count, lit };
    }, [shot.toString('base64'), reference.toString('base64')]);
  } finally {
    await judge.close();
  }
}
