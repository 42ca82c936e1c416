// SPDX-License-Identifier: MIT
// sw.js - the page's service worker: it keeps the page's own files, so that
// the presentation opens and runs without the network once it has been seen.
//
// On its first visit the page registers this worker once it has loaded, and
// the worker puts every file of the page into a cache named after the build:
// from the browser's cache where the page left them (asked again only whether
// they are still this build's, which costs no download), from the network
// otherwise. From then on the files come from that cache. A new build comes
// with a new worker (its name below differs), which fills a cache of its own
// and drops the old one.
const CACHE = 'nebulark-@NEBULARK_WEB_VERSION@';
const FILES = [@NEBULARK_WEB_FILES@];

self.addEventListener('install', (event) => {
  // Checked against the server: the files must be this build's.
  const requests = FILES.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('nebulark-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (an address with ?trace or #chapter is
// the same page); anything else, or a file not cached, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(request)));
});
