// The page's service worker: keeps one build of the game in a cache of its own, so a page loaded
// once plays again without a network. The build writes the list of files in front of this
// (HEIST_VERSION, HEIST_FILES: name -> its SHA-256 as subresource integrity); a new build is a new
// worker, which the browser installs beside the old one.
//
// A new worker never takes over a page that runs: it installs its cache and waits. It takes over
// when no page of the old one is left, or at a page's start when that page is the only one and
// asks (page.js, before it downloads anything; it then loads again). On taking over it deletes
// the caches of earlier builds. Saves are not here: they live in IndexedDB.
var CACHE_PREFIX = 'pocket-heist-';
var CACHE = CACHE_PREFIX + HEIST_VERSION;

// A file is kept only with the bytes the list names: a stale copy in the HTTP cache (or a host
// half-way through an upload) fails its integrity check and is asked for again past the cache; a
// file that still does not match fails the install, and the old build stays.
function fetchChecked(name) {
  var integrity = HEIST_FILES[name];
  return fetch(new Request(name, { integrity: integrity, credentials: 'same-origin' })).catch(function () {
    return fetch(new Request(name, { integrity: integrity, credentials: 'same-origin', cache: 'reload' }));
  }).then(function (response) {
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    // A host that sends index.html on by a redirect (to the folder's address): a page may not be
    // answered with a redirected response, so the bytes are kept as an answer of their own.
    if (response.redirected) {
      return new Response(response.body, { status: response.status, statusText: response.statusText, headers: response.headers });
    }
    return response;
  });
}

// A failed install leaves no half-filled cache behind; the browser tries again at a later load.
self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Object.keys(HEIST_FILES).map(function (name) {
      return fetchChecked(name).then(function (response) { return cache.put(name, response); });
    }));
  }).catch(function (e) {
    return caches.delete(CACHE).then(function () { throw e; });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(CACHE_PREFIX) === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }));
});

// The page's own address (the folder, or index.html, with any query) is the cached index.html;
// every listed file comes from the cache; anything else goes to the network as usual.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && name === '') name = 'index.html';
  if (!Object.prototype.hasOwnProperty.call(HEIST_FILES, name)) return;
  if (name !== 'index.html' && url.search) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name, { ignoreVary: true });
  }).then(function (hit) {
    return hit || fetch(request);
  }));
});

// From a page: 'version' answers which build this worker keeps; 'take-over' (from a page at its
// start) makes a waiting worker take over when that page is the only one open, and answers
// whether it does.
self.addEventListener('message', function (event) {
  var port = event.ports && event.ports[0];
  var type = event.data && event.data.type;
  var answer = function (value) { if (port) port.postMessage(value); };
  if (type === 'version') {
    answer(HEIST_VERSION);
  } else if (type === 'take-over') {
    event.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then(function (pages) {
      var alone = pages.every(function (page) { return event.source && page.id === event.source.id; });
      answer(alone);
      if (alone) return self.skipWaiting();
    }));
  }
});
