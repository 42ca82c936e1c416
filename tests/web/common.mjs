// SPDX-License-Identifier: MIT
// What the short browser rounds share (engines_test.mjs, page_test.mjs): the
// headless runner's snapshots, a static server for the page that can go
// offline or compress, the page function that compares the picture with a
// snapshot, and a list of checks run in order.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

// Runs the headless runner once per entry ([name, args]) with --snap into a
// fresh folder; each run must end waiting for a key its script does not have
// (status 3). The folder.
export function snapshots(nativeBin, runs) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nebulark-web-'));
  for (const [name, args] of runs) {
    const run = spawnSync(nativeBin, ['--headless', ...args, '--snap', path.join(dir, name)], { stdio: 'inherit' });
    if (run.status !== 3) throw new Error(`the headless run for ${name} ended with status ${run.status}`);
  }
  return dir;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };

// Serves WEB_DIR, and SNAP_DIR under /snap/. `server.offline = true` drops every
// request unanswered, as a lost network does; `server.gzip = true` sends the
// page's files gzipped to a browser that takes them so, as a compressing
// server does (without Content-Length). Files carry their Last-Modified and are
// answered 304 when unchanged, as static servers do. `server.requests` counts
// the requests by path, `server.sent` the files sent whole, `server.bytes` the
// bytes of all answers, their headers included. Resolves to the
// server, with `base` its address.
export async function serve(webDir, snapDir) {
  const root = path.resolve(webDir);
  const server = http.createServer((req, res) => {
    if (server.offline) {
      req.socket.destroy();
      return;
    }
    res.on('finish', () => { server.bytes += Buffer.byteLength(res._header || '') + res.bodyBytes; });
    res.bodyBytes = 0;
    const url = new URL(req.url, 'http://127.0.0.1');
    let from = root, name = url.pathname;
    server.requests[name] = (server.requests[name] || 0) + 1;
    if (name.startsWith('/snap/')) {
      from = path.resolve(snapDir);
      name = name.slice('/snap'.length);
    }
    if (name === '/') name = '/index.html';
    const file = path.join(from, path.normalize(name));
    if (!file.startsWith(from + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
    const since = Date.parse(req.headers['if-modified-since'] || '');
    const changed = name === '/sw.js' && server.workerSuffix;
    if (since >= modified.getTime() && !changed) {
      res.writeHead(304, { 'Last-Modified': modified.toUTCString() });
      res.end();
      return;
    }
    server.sent[name] = (server.sent[name] || 0) + 1;
    let body = fs.readFileSync(file);
    if (name === '/sw.js') body = Buffer.concat([body, Buffer.from(server.workerSuffix)]);
    const type = types[path.extname(file)] || 'application/octet-stream';
    if (server.gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '') && from === root) {
      res.writeHead(200, { 'Content-Type': type, 'Content-Encoding': 'gzip', Vary: 'Accept-Encoding',
                           'Last-Modified': modified.toUTCString() });
      const packed = zlib.gzipSync(body, { level: 9 });
      res.bodyBytes = packed.length;
      res.end(packed);
      return;
    }
    res.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length, 'Last-Modified': modified.toUTCString() });
    res.bodyBytes = body.length;
    res.end(body);
  });
  server.offline = false;
  server.gzip = false;
  server.requests = {};
  server.sent = {};
  server.bytes = 0;  // sent, headers and bodies
  server.workerSuffix = '';  // added to sw.js: a new version of the page
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.base = `http://127.0.0.1:${server.address().port}`;
  return server;
}

// A page function: resolves once the program has begun key wait n and waits
// there, to n; to minus the waits begun when that did not come in 60 s.
export const waitInPage = (n) => new Promise((resolve) => {
  const until = performance.now() + 60000;
  const look = () => {
    const s = window.nebulark;
    if (s && s.waits.length >= n && s.waiting) resolve(s.waits.length);
    else if (performance.now() > until) resolve(s ? -s.waits.length : -1);
    else setTimeout(look, 50);
  };
  look();
});

// A page function: the picture against the PNG at `url`, pixel by pixel:
// how many pixels differ, the first of them, and the PNG's size.
export const compareInPage = async (url) => {
  const shown = window.nebulark.picture.getContext('2d').getImageData(0, 0, 640, 480).data;
  const image = new Image();
  image.src = url;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = 640;
  canvas.height = 480;
  const ctx = canvas.getContext('2d');
  ctx.drawImage(image, 0, 0);
  const expected = ctx.getImageData(0, 0, 640, 480).data;
  let differ = 0, first = null;
  for (let i = 0; i < expected.length; i += 4) {
    if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2]) {
      if (first === null) first = `(${(i / 4) % 640}, ${Math.floor(i / 4 / 640)})`;
      ++differ;
    }
  }
  return { differ, first, size: `${image.naturalWidth}x${image.naturalHeight}` };
};

// `run(fn, arg)` runs a page function in the browser. Throws unless key wait n comes.
export async function reachWait(run, n) {
  const found = await run(waitInPage, n);
  if (found !== n) throw new Error(found < 0 ? `key wait ${n} never came (at ${-found})` : `at key wait ${found}, not ${n}`);
}

// Throws unless the picture is snapshot n of the headless run `name`.
export async function sameAsSnapshot(run, n, name) {
  const url = `/snap/${name}/${String(n).padStart(4, '0')}.png`;
  const result = await run(compareInPage, url);
  if (result.thrown) throw new Error(result.thrown);
  if (result.size !== '640x480') throw new Error(`snapshot ${url} is ${result.size}`);
  if (result.differ) throw new Error(`${result.differ} pixels differ from ${url}, the first at ${result.first}`);
}

// Runs [name, check] pairs in order, a line each; after a failure the rest of
// the list is not run. Counts into `tally` ({ passed, failed }).
export async function runChecks(prefix, checks, tally) {
  let stop = false;
  for (const [name, check] of checks) {
    if (stop) {
      console.log(`not ok - ${prefix}${name} # not run after a failure`);
      ++tally.failed;
      continue;
    }
    try {
      await check();
      console.log(`ok - ${prefix}${name}`);
      ++tally.passed;
    } catch (e) {
      console.log(`not ok - ${prefix}${name}: ${e.message}`);
      ++tally.failed;
      stop = true;
    }
  }
}
