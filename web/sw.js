// The page's service worker: the game's files are cached on the first visit, so the page plays
// with no network afterwards. Each build writes its own version here; a new version caches its
// files anew and removes the old caches once it takes over.
'use strict';

const CACHE = 'quintavo-@VERSION@';
const FILES = [
  @FILES@
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('quintavo-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The game's own files from the cache (the page with any parameters is the page); anything else,
// such as an input script, from the network, falling back to the cache. A file the page asks
// for past every cache (its retry after a damaged or cut download) comes from the network and
// replaces the cached copy.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  if (request.cache === 'reload') {
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(request, copy));
      }
      return response;
    }));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).catch(() => {
      return cache.match(request).then((again) => again || Response.error());
    }))));
});
