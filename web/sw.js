// Keeps the page's files for starts without a network. One cache per build,
// named after its contents; a build takes over only once its whole set is
// cached and checked, and then deletes the caches of the builds before it.
// The build writes kBuild and kFiles (each file's SHA-256).
'use strict';
const kBuild = '@BUILD@';
const kFiles = @FILES@;
const kCheckMs = 2000;  // how long a start waits for the network, twice at most
// Caches are the origin's, shared by every scope on it: the scope is in the
// name so that a copy in another folder keeps its own.
const kPrefix = 'tolvenra ' + self.registration.scope + ' ';
const cacheOf = (build) => kPrefix + build;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

// Fetches a build's files and keeps them, all or none: the server may be
// half way through a copy of the next build, so each must be that build's.
async function fill(build, files) {
  const responses = await Promise.all(Object.keys(files).map(async (name) => {
    const response = await fetch(name, { cache: 'no-store' });
    if (!response.ok) throw new Error(name + ': ' + response.status);
    const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
    if (digest !== files[name]) throw new Error(name + ' is not of build ' + build);
    return [name, response];
  }));
  const cache = await caches.open(cacheOf(build));
  await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
}

async function complete(build, files) {
  if (!(await caches.has(cacheOf(build)))) return false;
  const cache = await caches.open(cacheOf(build));
  const found = await Promise.all(Object.keys(files).map((name) => cache.match(name)));
  return found.every(Boolean);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    if (!(await complete(kBuild, kFiles))) await fill(kBuild, kFiles);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kPrefix) && name !== cacheOf(kBuild)) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

function within(ms, promise) {
  return Promise.race([promise, new Promise((done) => setTimeout(() => done(null), ms))]);
}

// The build the server has now, as its worker names it, with its files.
async function serverBuild() {
  const response = await fetch('sw.js', { cache: 'no-store' });
  if (!response.ok) return null;
  const text = await response.text();
  const build = (text.match(/^const kBuild = '([0-9a-f]+)';$/m) || [])[1];
  const files = (text.match(/^const kFiles = (\{[^}]*\});$/m) || [])[1];
  return build && files ? { build, files: JSON.parse(files) } : null;
}

// The build a start runs: the server's when it answers in time and its set
// can be kept whole in time (its worker, which the browser installs after
// this start, takes over with that set), else the one kept here.
async function buildToStart() {
  try {
    const found = await within(kCheckMs, serverBuild());
    if (!found || found.build === kBuild) return kBuild;
    if (await complete(found.build, found.files)) return found.build;
    const kept = await within(kCheckMs, fill(found.build, found.files).then(() => true));
    return kept ? found.build : kBuild;
  } catch (error) {
    return kBuild;  // offline, or the server has no such worker now: this build
  }
}

// (caches.open would make an empty cache of a build that is gone.)
async function fromCache(build, name) {
  return caches.match(name, { cacheName: cacheOf(build) });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const scope = self.registration.scope;
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  const url = new URL(request.url);
  const name = url.pathname.slice(new URL(scope).pathname.length) || 'index.html';
  if (!Object.prototype.hasOwnProperty.call(kFiles, name)) return;  // not the page's: the network

  if (request.mode === 'navigate' && name === 'index.html') {
    event.respondWith((async () => {
      const found = await fromCache(await buildToStart(), 'index.html');
      return found || fetch(request);
    })());
    return;
  }
  // The page asks for its script and module by its own build, so that they
  // come from one set. A set already replaced is gone: never another's
  // module, which would not fit the script; the newest script instead,
  // which sees that the page is not its own and loads it again.
  const build = url.searchParams.get('build');
  event.respondWith((async () => {
    let found = await fromCache(build || kBuild, name);
    if (!found && build && build !== kBuild && name === 'tolvenra.js') found = await fromCache(kBuild, name);
    if (found) return found;
    if (build && build !== kBuild) return new Response('build ' + build + ' is gone\n', { status: 410 });
    return fetch(request);
  })());
});
