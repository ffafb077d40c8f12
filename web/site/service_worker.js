// The page's service worker, where the page is served from a web server: it keeps the page and
// the files beside it, so that the page (an installed app too) opens with no network, as it
// opens from disk. Everything the page runs is inside the page; the worker keeps only these
// files, and answers from them first, so that a slow network costs nothing.
// web/site/site.mjs fills in the files and, in the store's name, their digest: a page built
// anew makes a worker of other bytes, which the browser installs in this one's place.
const STORE = 'fendral-vin-decoder-@DIGEST@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  // Fetched past the browser's HTTP cache: a server that sends an old Last-Modified and no
  // Cache-Control (as many static servers do) lets the browser keep the last build's files
  // as fresh for a long time, and a new worker would keep those again.
  const fresh = FILES.map((file) => new Request(file, {cache: 'reload'}));
  event.waitUntil(caches.open(STORE).then((store) => store.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((name) => name !== STORE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const {request} = event;
  if (request.method !== 'GET') return;
  // A link with a VIN in its query or fragment opens the same page.
  event.respondWith(caches.open(STORE).then(async (store) =>
    (await store.match(request, {ignoreSearch: true})) ||
    (request.mode === 'navigate' && await store.match(FILES[0])) ||
    fetch(request)));
});
