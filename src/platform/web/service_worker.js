// The page's service worker (finish_page.py fills in the build's version and files): it keeps one build's
// files in a cache named by its version, so the game plays with the network off after the first visit.
//
// - Each visit checks for a new worker script (the page asks). Installing fills the new build's cache
//   whole (addAll fails as one); the new worker takes over once no page of the old one is open, and then
//   drops the other builds' caches. A file named with its build's version never changes, so the copy the
//   page has just fetched into the browser's cache is taken as it is (the page asks for the worker once its
//   data is in, so the first visit downloads nothing twice); the page itself is fetched again.
// - The page itself comes from the network while there is one (so a new build is found on the next visit),
//   else from the cache. Every other file is named with its build's version, so a cached answer and a
//   network answer to one URL are the same bytes: no page mixes two builds.
const VERSION = '@VERSION@';
const CACHE = 'racing-' + VERSION;
const FILES = @FILES@;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE)
    .then(cache => cache.addAll(FILES.map(f => new Request(f, { cache: f.includes('?v=') ? 'default' : 'reload' })))));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('racing-') && n !== CACHE).map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.match(new URL('./', self.registration.scope).href)));
    return;
  }
  event.respondWith(caches.match(request).then(hit => hit || fetch(request)));
});

// Tells a page which build's worker answers it (for the page's readers and the browser test).
self.addEventListener('message', event => {
  if (event.data === 'version') event.source.postMessage({ version: VERSION });
});
