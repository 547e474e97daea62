// A static file server on 127.0.0.1 for the web page and its tests: the
// files of one folder, nothing else, with the types browsers insist on
// (application/wasm for WebAssembly).
//   node tools/static-server.mjs DIR PORT    (PORT 0: any free one)
// Prints the page's address once it listens.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.webp': 'image/webp', '.gif': 'image/gif', '.css': 'text/css',
};

export function serve(dir, port, onListening) {
  const root = resolve(dir);
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  const listen = (p) => {
    server.once('error', (error) => {
      if (error.code === 'EADDRINUSE' && p !== 0 && p < 65535) listen(p + 1);
      else throw error;
    });
    server.listen(p, '127.0.0.1', () => onListening(server.address().port));
  };
  listen(port);
  return server;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, port] = process.argv.slice(2);
  serve(dir, Number(port || 8000), (p) => {
    console.log(`Tolvenra: http://127.0.0.1:${p}/ (serving ${resolve(dir)}; Ctrl-C ends it)`);
  });
}
