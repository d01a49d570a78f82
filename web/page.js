// The page around the game: checks the browser can run it, shows the download and start-up
// progress, and says plainly why when it cannot start.
(function () {
  'use strict';
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var failed = false;

  function fail(message) {
    if (failed) return;
    failed = true;
    cover.className = 'failed';
    status.textContent = message;
    console.warn('pocket-heist: ' + message);
  }

  // Another tab holds the profile: this one says so and offers to play here instead (which
  // reloads, takes the profile over and loads what the other tab saved). `lost`: this tab was
  // playing, and stops.
  function elsewhere(lost) {
    if (failed) return;
    if (lost && window.Module.pauseMainLoop) window.Module.pauseMainLoop();
    cover.className = 'elsewhere';
    status.textContent = 'Pocket Heist is open in another tab.';
    var here = document.getElementById('here');
    here.onclick = function () { window.Module.heistPlayHere(); };
  }

  function webgl2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }
  if (typeof WebAssembly !== 'object') {
    fail('This browser cannot run Pocket Heist: it has no WebAssembly.');
    return;
  }
  if (!webgl2()) {
    fail('This browser cannot run Pocket Heist: it has no WebGL 2 (try a current Chrome, Firefox or Safari, ' +
         'with hardware acceleration on).');
    return;
  }

  // Offline play, where the origin is secure (HTTPS, localhost): once the game has drawn, the page
  // registers its service worker (sw.js), which keeps this build for a load without a network.
  // A newer build's worker installs beside it and waits: it never takes over a page that runs. At
  // a page's start, before anything is downloaded, a waiting worker takes over if this is the only
  // page of the game open, and the page loads again from it. Over plain HTTP there is no worker.
  var workers = window.isSecureContext && navigator.serviceWorker;
  function keepOffline() {
    if (!workers) return;
    workers.register('sw.js').then(function (registration) {
      registration.addEventListener('updatefound', function () {
        var worker = registration.installing;
        if (!worker) return;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed' && workers.controller) {
            console.info('pocket-heist: a new version is ready; it starts at the next load');
          }
        });
      });
    }).catch(function (e) {
      console.warn('pocket-heist: offline play is not available here: ' + ((e && e.message) || e));
    });
  }
  // Calls `then` to load this build, or loads the page again from a newer one.
  function takeOverFirst(then) {
    var settled = false;
    var settle = function () {
      if (settled) return;
      settled = true;
      then();
    };
    if (!workers || !workers.controller) {
      settle();
      return;
    }
    workers.getRegistration().then(function (registration) {
      var waiting = registration && registration.waiting;
      if (!waiting) {
        settle();
        return;
      }
      workers.addEventListener('controllerchange', function () {
        if (settled) return;
        settled = true;
        location.reload();
      });
      // A worker that does not answer holds nothing up.
      var channel = new MessageChannel(), quiet = setTimeout(settle, 5000);
      channel.port1.onmessage = function (e) {
        clearTimeout(quiet);
        if (!e.data) {
          settle();  // another page of the game is open: the update waits for the next load
          return;
        }
        status.textContent = 'Updating…';
        // The new worker may not take over at once (in Chromium the change of controller
        // sometimes never came, and a page loaded again then was lost): after a while this build
        // plays, and the update waits for a later load.
        setTimeout(function () {
          if (settled) return;
          console.info('pocket-heist: the new version did not take over; it starts at a later load');
          settle();
        }, 6000);
      };
      waiting.postMessage({ type: 'take-over' }, [channel.port2]);
    }).catch(settle);
  }

  // The build names the files after their content (index.html carries the names and their sizes);
  // unversioned names serve a page put together by hand.
  var bundle = window.heistBundle || { code: 'pocket-heist.js', wasm: 'pocket-heist.wasm', data: 'pocket-heist.data', sizes: {} };

  // Progress: the code and the data file, by their unpacked bytes (a compressed answer's length
  // says nothing of what it unpacks to).
  var parts = { code: [0, bundle.sizes.wasm || 0], data: [0, bundle.sizes.data || 0] };
  function progress() {
    if (failed) return;  // the message stays
    var got = parts.code[0] + parts.data[0], total = parts.code[1] + parts.data[1];
    if (total > 0) fill.style.width = Math.min(100, (100 * got) / total).toFixed(1) + '%';
    status.textContent = total > 0 && got < total
      ? 'Loading… ' + (got / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB'
      : 'Starting…';
  }

  // The code is fetched and compiled here rather than by the module: its bytes are counted on
  // the way, and it compiles as it arrives (off the page's thread, where the browser can), before
  // the module's script has even come.
  function counted(chunk) {
    parts.code[0] += chunk.length;
    if (parts.code[1] < parts.code[0]) parts.code[1] = parts.code[0];
    progress();
  }
  function compileCode(url) {
    return fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      if (!parts.code[1] && !response.headers.get('Content-Encoding')) parts.code[1] = +response.headers.get('Content-Length') || 0;
      if (WebAssembly.compileStreaming && window.TransformStream && response.body && response.body.pipeThrough) {
        var body = response.body.pipeThrough(new TransformStream({
          transform: function (chunk, out) { counted(chunk); out.enqueue(chunk); },
        }));
        return WebAssembly.compileStreaming(new Response(body, { headers: { 'Content-Type': 'application/wasm' } }));
      }
      return response.arrayBuffer().then(function (bytes) {
        counted(new Uint8Array(bytes));
        return WebAssembly.compile(bytes);
      });
    });
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    instantiateWasm: function (imports, done) {
      var compiled = code || (code = compileCode(bundle.wasm)), module = null;
      compiled
        .then(function (m) {
          module = m;
          progress();
          return WebAssembly.instantiate(m, imports);
        })
        .then(function (instance) { done(instance, module); })
        .catch(function (e) {
          fail('Pocket Heist could not start in this browser: ' + ((e && e.message) || e));
        });
      return {};
    },
    locateFile: function (name, folder) {
      if (name === 'pocket-heist.data') return folder + bundle.data;
      if (name === 'pocket-heist.wasm') return folder + bundle.wasm;
      return folder + name;
    },
    setStatus: function (text) {
      // The module reports its data file as "Downloading data... (got/total)": its share of the
      // data file's size.
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && +m[2] > 0) {
        var size = parts.data[1] || +m[2];
        parts.data = [Math.min(size, (size * +m[1]) / +m[2]), size];
        progress();
      }
    },
    onAbort: function (what) { fail('Pocket Heist stopped: ' + what); },
    heistFail: function (message) { fail('Pocket Heist cannot run here: ' + message); },
    // The game starts in steps, a frame each, after the download: the bar shows them.
    heistStartup: function (done, steps) {
      if (failed) return;
      fill.style.width = '100%';
      status.textContent = done < steps ? 'Starting… ' + done + ' of ' + steps : 'Starting…';
    },
    heistBadLink: function (message) { fail("this link's settings are not valid: " + message); },
    heistElsewhere: elsewhere,
    heistFirstFrame: function () {
      Module.heistFirstFrameAt = performance.now();  // since navigation began
      cover.className = 'gone';
      Module.canvas.focus();
      keepOffline();
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };
  progress();

  // The downloads start once the loading screen is painted, so that nothing holds it up; a page
  // opened in the background, which paints nothing, starts them at once.
  var code = null, started = false, wanted = false, current = false;
  function start() {
    wanted = true;
    if (started || !current) return;
    started = true;
    code = compileCode(bundle.wasm);
    code.catch(function () {});  // reported where it is used
    var script = document.createElement('script');
    script.src = bundle.code;
    script.onerror = function () { fail('Pocket Heist could not be downloaded; check the connection and reload.'); };
    document.body.appendChild(script);
  }
  var painted = function () { setTimeout(start, 0); };
  if (document.hidden) {
    start();
  } else if (window.PerformanceObserver && (PerformanceObserver.supportedEntryTypes || []).indexOf('paint') >= 0) {
    new PerformanceObserver(function (list, observer) {
      if (!list.getEntriesByName('first-contentful-paint').length) return;
      observer.disconnect();
      painted();
    }).observe({ type: 'paint', buffered: true });
  } else {
    requestAnimationFrame(function () { requestAnimationFrame(painted); });
  }
  document.addEventListener('visibilitychange', function () { if (document.hidden) start(); });
  takeOverFirst(function () {
    current = true;
    if (wanted) start();
  });
})();
