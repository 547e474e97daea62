// Keeps the page's files for starts without a network. One cache per build,
// named after its contents; a build takes over only once its whole set is
// cached and checked, and then deletes the caches of the builds before it.
// The build writes kBuild and kFiles (each file's SHA-256).
'use strict';
const kBuild = '@BUILD@';
const kFiles = @FILES@;
const kCheckMs = 3000;  // how long a start waits to hear of a newer build
// Caches are the origin's, shared by every scope on it: the scope is in the
// name so that a copy in another folder keeps its own.
const kPrefix = 'tolvenra ' + self.registration.scope + ' ';
const cacheOf = (build) => kPrefix + build;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // The server may be half way through a copy of the next build: every
    // file must be this build's, or none is kept.
    const responses = await Promise.all(Object.keys(kFiles).map(async (name) => {
      const response = await fetch(name, { cache: 'no-store' });
      if (!response.ok) throw new Error(name + ': ' + response.status);
      const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
      if (digest !== kFiles[name]) throw new Error(name + ' is not of build ' + kBuild);
      return [name, response];
    }));
    const cache = await caches.open(cacheOf(kBuild));
    await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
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

self.addEventListener('message', (event) => {
  if (event.data === 'build' && event.ports[0]) event.ports[0].postMessage(kBuild);
});

function within(ms, promise) {
  return Promise.race([promise, new Promise((done) => setTimeout(() => done(null), ms))]);
}

// The build a start should run: a newer one when the server has it and it
// installs in time, else this one. The newer worker cannot take over while
// this one answers, so its cache stands complete and untouched meanwhile.
async function buildToStart() {
  try {
    const registration = self.registration;
    const found = await within(kCheckMs, registration.update().then(
      () => registration.installing || registration.waiting));
    if (!found) return kBuild;
    const ready = await within(kCheckMs, new Promise((done) => {
      const settled = () => {
        if (found.state === 'redundant') done(false);
        else if (found.state !== 'installing') done(true);
      };
      found.addEventListener('statechange', settled);
      settled();
    }));
    if (!ready) return kBuild;
    const channel = new MessageChannel();
    const reply = new Promise((done) => { channel.port1.onmessage = (e) => done(e.data); });
    found.postMessage('build', [channel.port2]);
    const build = await within(kCheckMs, reply);
    return typeof build === 'string' && await caches.has(cacheOf(build)) ? build : kBuild;
  } catch (error) {
    return kBuild;  // offline, or the server has no worker now: this build
  }
}

async function fromCache(build, name) {
  const cache = await caches.open(cacheOf(build));
  return cache.match(name);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const scope = self.registration.scope;
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  const url = new URL(request.url);
  const name = url.pathname.slice(new URL(scope).pathname.length) || 'index.html';
  if (!(name in kFiles)) return;  // not the page's: the network, as without a worker

  if (request.mode === 'navigate') {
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
