// The page's offline copy. Every file of one build is kept in one cache
// named for that build, and a page and all it loads come from the cache of
// the worker that serves it: the script, wasm and data of two builds never
// meet. A new build's worker stores its files whole, then waits until no
// page of the old one is open (no skipWaiting, no claim), so a page never
// changes worker halfway; on activation it drops the older builds' caches,
// and only those: a newer build may be storing its files meanwhile.
// The build's name covers this worker's own source: a worker changed alone
// is a new build, with a cache of its own.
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
// The page's own: the game as it unpacked it, named by the packed bytes.
var UNPACKED_CACHE = PREFIX + 'unpacked';
// When this build's install began, kept in its cache before any file (the
// fetch below never serves it): builds install one after another, so a
// cache whose install began later than this one's is a newer build's.
var STARTED = 'install-started';

function started(cache) {
  return cache.match(STARTED).then(function (r) { return r ? r.text().then(Number) : null; });
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
}

// A file of this build, its sum checked. The browser's own copy first: on a
// first visit the page has just downloaded these very files, and the game
// is not fetched twice. The host's, bypassing that copy, only when it is
// missing or of another build.
function checked(name) {
  function get(mode) {
    return fetch(new Request(name, { cache: mode })).then(function (r) {
      if (!r.ok) throw new Error(name + ': ' + r.status);
      return r.clone().arrayBuffer().then(function (body) {
        return crypto.subtle.digest('SHA-256', body);
      }).then(function (sum) {
        if (hex(sum) !== SUMS[name]) throw new Error(name + ' is not the one of build ' + BUILD);
        return r;
      });
    });
  }
  return get('force-cache').catch(function () { return get('reload'); });
}

self.addEventListener('install', function (e) {
  e.waitUntil(caches.has(CACHE).then(function (existed) {
    return caches.open(CACHE).then(function (cache) {
      return cache.put(STARTED, new Response(String(Date.now()))).then(function () { return cache; });
    }).then(function (cache) {
      var failed = null;
      return Promise.all(FILES.map(function (name) {
        return checked(name).then(function (r) { return cache.put(name, r); }).catch(function (e) {
          failed = failed || e;
        });
      })).then(function () {
        if (!failed) return;
        // Nothing of a build that did not arrive whole stays on the player's
        // disk; but a cache this install did not make may be the one a page
        // plays from, and stays.
        return Promise.resolve(existed || caches.delete(CACHE)).then(function () { throw failed; });
      });
    });
  }).then(function () {
    // The settings as the first visit read them (it came before the worker),
    // for a visit with the host gone.
    return settings(new Request(SETTINGS, { cache: 'no-cache' })).catch(function () {});
  }));
});

// The older builds' caches go: those whose install began before this
// one's, and those with no record of it (builds from before it was kept).
// A newer build's, maybe still being stored while this one takes over,
// stays: it is the next offline copy.
self.addEventListener('activate', function (e) {
  e.waitUntil(caches.open(CACHE).then(started).then(function (mine) {
    return caches.keys().then(function (names) {
      return Promise.all(names.filter(function (n) {
        return n.indexOf(PREFIX) === 0 && n !== CACHE && n !== SETTINGS_CACHE && n !== UNPACKED_CACHE;
      }).map(function (n) {
        return caches.open(n).then(started).then(function (theirs) {
          if (theirs === null || (mine !== null && theirs < mine)) return caches.delete(n);
        });
      }));
    });
  }));
});

// A settings file is text whose every line the game reads as settings:
// blank, a # comment, a [section] or name = value. A captive portal's page,
// or any other page answering in its place, is not one.
function isSettings(text) {
  return text.split(/\r\n|\n\r|\r|\n/).every(function (line) {
    return /^\s*(#.*|\[[^\]]*\]|[\w.-]+\s*=.*)?$/.test(line);
  });
}

// The settings a host places beside the page: the host's own while it
// answers with a settings file, the last copy seen when it does not (no
// answer, an error, a page that is no settings file), and none (a 404, as
// the page expects of a host without them) when there is no copy either.
// A host's 404 forgets the copy.
function settings(request) {
  return caches.open(SETTINGS_CACHE).then(function (cache) {
    function kept(otherwise) {
      return cache.match(SETTINGS).then(function (r) { return r || otherwise; });
    }
    function none() { return new Response('', { status: 404, statusText: 'Not Found' }); }
    return fetch(request).then(function (r) {
      if (r.status === 404) return cache.delete(SETTINGS).then(function () { return r; });
      if (!r.ok) return kept(r);
      return r.clone().text().then(function (text) {
        if (!isSettings(text)) return kept(none());
        return cache.put(SETTINGS, r.clone()).then(function () { return r; });
      });
    }, function () { return kept(none()); });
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
