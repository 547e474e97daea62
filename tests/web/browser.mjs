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
