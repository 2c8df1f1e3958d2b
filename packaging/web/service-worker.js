// The page's offline copy. Every file of one build is kept in one cache
// named for that build, and a page and all it loads come from the cache of
// the worker that serves it: the script, wasm and data of two builds never
// meet. A new build's worker stores its files whole, then waits until no
// page of the old one is open (no skipWaiting, no claim), so a page never
// changes worker halfway; on activation it drops the older builds' caches.
'use strict';
var BUILD = '@BUILD@';
// Each file's SHA-256, checked as it is stored: a host updated during the
// download cannot leave another build's file in this build's cache.
var SUMS = @SUMS@;
var FILES = Object.keys(SUMS);
var SETTINGS = 'lastcherry.cfg';
var scope = self.registration.scope;
// Caches belong to the whole origin: a copy of the game in another folder
// of the same host keeps its own.
var PREFIX = 'lastcherry ' + scope + ' ';
var CACHE = PREFIX + BUILD, SETTINGS_CACHE = PREFIX + 'settings';

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
}

function store(cache, name) {
  // no-cache: the host's file as it is now, not an older copy in the HTTP cache.
  return fetch(new Request(name, { cache: 'no-cache' })).then(function (r) {
    if (!r.ok) throw new Error(name + ': ' + r.status);
    return r.clone().arrayBuffer().then(function (body) {
      return crypto.subtle.digest('SHA-256', body);
    }).then(function (sum) {
      if (hex(sum) !== SUMS[name]) throw new Error(name + ' is not the one of build ' + BUILD);
      return cache.put(name, r);
    });
  });
}

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    var failed = null;
    return Promise.all(FILES.map(function (name) {
      return store(cache, name).catch(function (e) { failed = failed || e; });
    })).then(function () {
      if (!failed) return;
      // Nothing of a build that did not arrive whole stays on the player's disk.
      return caches.delete(CACHE).then(function () { throw failed; });
    });
  }).then(function () {
    // The settings as the first visit read them (it came before the worker),
    // for a visit with the host gone.
    return settings(new Request(SETTINGS, { cache: 'no-cache' })).catch(function () {});
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf(PREFIX) === 0 && n !== CACHE && n !== SETTINGS_CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }));
});

// The settings a host places beside the page: the host's own while it
// answers, the last copy seen when it does not (or answers with an error),
// and none (a 404, as the page expects of a host without them) when there
// is no copy either. A host's 404 forgets the copy.
function settings(request) {
  return caches.open(SETTINGS_CACHE).then(function (cache) {
    function kept(otherwise) {
      return cache.match(SETTINGS).then(function (r) { return r || otherwise; });
    }
    return fetch(request).then(function (r) {
      if (r.ok) return cache.put(SETTINGS, r.clone()).then(function () { return r; });
      if (r.status === 404) return cache.delete(SETTINGS).then(function () { return r; });
      return kept(r);
    }, function () {
      return kept(new Response('', { status: 404, statusText: 'Not Found' }));
    });
  });
}

self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET') return;
  var url = new URL(e.request.url), path = url.origin + url.pathname;
  if (path.indexOf(scope) !== 0) return;
  var name = path.slice(scope.length);
  if (name === '' && e.request.mode === 'navigate') name = 'index.html';
  if (name === SETTINGS) return e.respondWith(settings(e.request));
  if (FILES.indexOf(name) < 0) return;  // anything else of the host's, as without the worker
  e.respondWith(caches.open(CACHE).then(function (cache) { return cache.match(name); }).then(function (r) {
    return r || fetch(e.request);
  }));
});
