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

  // Progress: the code and the data file, by bytes as they arrive.
  var parts = { code: [0, 0], data: [0, 0] };
  function progress() {
    if (failed) return;  // the message stays
    var got = parts.code[0] + parts.data[0], total = parts.code[1] + parts.data[1];
    if (total > 0) fill.style.width = Math.min(100, (100 * got) / total).toFixed(1) + '%';
    status.textContent = total > 0 && got < total
      ? 'Loading… ' + (got / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB'
      : 'Starting…';
  }

  // The code is fetched here rather than by the module, to count its bytes on the way.
  function fetchCode(url) {
    return fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      parts.code[1] = +response.headers.get('Content-Length') || 0;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader(), chunks = [], size = 0;
      return (function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var bytes = new Uint8Array(size), at = 0;
            chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
            return bytes.buffer;
          }
          chunks.push(step.value);
          size += step.value.length;
          parts.code[0] = size;
          if (parts.code[1] < size) parts.code[1] = size;
          progress();
          return pump();
        });
      })();
    });
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    instantiateWasm: function (imports, done) {
      fetchCode('pocket-heist.wasm')
        .then(function (bytes) {
          progress();
          return WebAssembly.instantiate(bytes, imports);
        })
        .then(function (result) { done(result.instance, result.module); })
        .catch(function (e) {
          fail('Pocket Heist could not start in this browser: ' + ((e && e.message) || e));
        });
      return {};
    },
    setStatus: function (text) {
      // The module reports its data file as "Downloading data... (got/total)".
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) {
        parts.data = [+m[1], +m[2]];
        progress();
      }
    },
    onAbort: function (what) { fail('Pocket Heist stopped: ' + what); },
    heistFail: function (message) { fail('Pocket Heist cannot run here: ' + message); },
    heistBadLink: function (message) { fail("this link's settings are not valid: " + message); },
    heistElsewhere: elsewhere,
    heistFirstFrame: function () {
      Module.heistFirstFrameAt = performance.now();  // since navigation began
      cover.className = 'gone';
      Module.canvas.focus();
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };
  progress();

  var script = document.createElement('script');
  script.src = 'pocket-heist.js';
  script.onerror = function () { fail('Pocket Heist could not be downloaded; check the connection and reload.'); };
  document.body.appendChild(script);
})();
