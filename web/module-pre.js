// Runs inside the module, before main(): the profile folder in the browser's storage, the page's
// back gesture, and the sound's start on the first tap.

// The profile lives in IndexedDB and is copied into the in-memory file system before main()
// runs, so the settings store reads it at its first use like a desktop folder. The database keeps
// the layout emscripten's IDBFS gives it (saves of earlier builds load as they are), but the copy
// out is our own: IDBFS writes in a transaction of its own, so it could not check, in that same
// transaction, that nobody stored a newer copy meanwhile.
//
// One tab holds the profile at a time (a Web Lock where the origin is secure, else a word on a
// BroadcastChannel); another tab says the game is open elsewhere and offers to play there instead,
// which takes the profile over and loads it afresh. Every copy out carries a generation: a tab
// never writes over a stored copy newer than the one it loaded.
Module.heistStorage = {
  // 'saved': loaded, and copied out after each change; 'link': loaded, never copied out (a link
  // that sets the level plays on the side); 'memory': the browser refused its storage;
  // 'elsewhere': another tab holds the profile; 'lost': another tab took it over, or stored a
  // newer copy, while this one played.
  mode: 'memory',
  loaded: false,  // /profile holds the stored profile (saved and link)
  ready: false,   // copies go out to IndexedDB (saved only)
  busy: false,    // a copy to IndexedDB is in flight
  again: false,   // something changed while it was: one more copy follows
  completed: 0,   // copies to IndexedDB finished without error
  failedOnce: false,
  generation: 0,  // of the stored copy this tab loaded or last wrote
  db: null,
  sync: function () {
    var st = Module.heistStorage;
    if (!st.ready) return;
    if (st.busy) {
      st.again = true;
      return;
    }
    st.busy = true;
    var finish = function (err) {
      st.busy = false;
      if (err) {
        if (!st.failedOnce) console.warn('pocket-heist: could not save to the browser storage: ' + err);
        st.failedOnce = true;
      } else {
        st.completed++;
      }
      if (st.again && st.ready) {
        st.again = false;
        st.sync();
      }
    };
    var local;
    try {
      local = heistProfileFiles();
    } catch (e) {
      finish(e);
      return;
    }
    var tx;
    try {
      tx = st.db.transaction([HEIST_STORE], 'readwrite');
    } catch (e) {
      finish(e);
      return;
    }
    var store = tx.objectStore(HEIST_STORE);
    var newer = false;
    store.get(HEIST_GENERATION).onsuccess = function (e) {
      var stored = heistGenerationOf(e.target.result);
      if (stored > st.generation) {
        newer = true;
        tx.abort();
        return;
      }
      store.getAllKeys().onsuccess = function (k) {
        k.target.result.forEach(function (key) {
          if (typeof key === 'string' && key.indexOf(HEIST_FOLDER + '/') === 0 && key !== HEIST_GENERATION &&
              !(key in local)) store.delete(key);
        });
        for (var path in local) store.put(local[path], path);
        store.put(heistGenerationEntry(st.generation + 1), HEIST_GENERATION);
      };
    };
    tx.oncomplete = function () {
      st.generation++;
      finish(null);
    };
    tx.onabort = function () {
      if (newer) {
        st.busy = false;
        heistProfileLost('a newer copy of the profile was stored by another tab');
      } else {
        finish(tx.error || 'the copy was abandoned');
      }
    };
  },
};

var HEIST_FOLDER = '/profile';
var HEIST_STORE = 'FILE_DATA';  // IDBFS's names: the database is the folder, at its version
var HEIST_DB_VERSION = 21;
var HEIST_GENERATION = HEIST_FOLDER + '/.generation';
var HEIST_LOCK = 'pocket-heist-profile';

// The generation is stored as a small file of its own, so a build that still reads the profile
// with IDBFS loads it as one more file and nothing else.
function heistGenerationEntry(n) {
  return { timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(String(n)) };
}
function heistGenerationOf(entry) {
  if (!entry || !entry.contents) return 0;
  var n = parseInt(new TextDecoder().decode(entry.contents), 10);
  return isFinite(n) && n > 0 ? n : 0;
}

// The profile's files as IDBFS stores them: path -> { timestamp, mode, contents }.
function heistProfileFiles() {
  var out = {};
  FS.readdir(HEIST_FOLDER).forEach(function (name) {
    if (name === '.' || name === '..') return;
    var path = HEIST_FOLDER + '/' + name;
    var stat = FS.stat(path);
    if (!FS.isFile(stat.mode) || path === HEIST_GENERATION) return;
    out[path] = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
  });
  return out;
}

function heistOpenDatabase(done) {
  var req;
  try {
    req = indexedDB.open(HEIST_FOLDER, HEIST_DB_VERSION);
  } catch (e) {
    done(e);
    return;
  }
  req.onupgradeneeded = function (e) {
    var db = e.target.result, tx = e.target.transaction;
    var store = db.objectStoreNames.contains(HEIST_STORE) ? tx.objectStore(HEIST_STORE) : db.createObjectStore(HEIST_STORE);
    if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
  };
  req.onsuccess = function () { done(null, req.result); };
  req.onerror = function () { done(req.error || 'the database did not open'); };
}

// Copies the stored profile into /profile and notes its generation.
function heistLoadProfile(db, done) {
  var st = Module.heistStorage;
  var tx;
  try {
    tx = db.transaction([HEIST_STORE], 'readonly');
  } catch (e) {
    done(e);
    return;
  }
  var store = tx.objectStore(HEIST_STORE), keys = null, values = null;
  store.getAllKeys().onsuccess = function (e) { keys = e.target.result; };
  store.getAll().onsuccess = function (e) { values = e.target.result; };
  tx.oncomplete = function () {
    try {
      keys.forEach(function (key, i) {
        var entry = values[i];
        if (key === HEIST_GENERATION) {
          st.generation = heistGenerationOf(entry);
        } else if (typeof key === 'string' && key.indexOf(HEIST_FOLDER + '/') === 0 && entry && entry.contents &&
                   FS.isFile(entry.mode) && key.lastIndexOf('/') === HEIST_FOLDER.length) {
          FS.writeFile(key, entry.contents, { canOwn: true });
          FS.utime(key, entry.timestamp, entry.timestamp);
        }
      });
    } catch (e) {
      done(e);
      return;
    }
    done(null);
  };
  tx.onerror = function () { done(tx.error || 'the profile did not load'); };
}

// Another tab took the profile over (or stored a newer copy): this one stops saving and covers
// itself with the offer to play here again.
function heistProfileLost(why) {
  var st = Module.heistStorage;
  if (st.mode === 'lost') return;
  st.mode = 'lost';
  st.ready = false;
  console.info('pocket-heist: ' + why + '; this tab no longer saves');
  if (Module.heistElsewhere) Module.heistElsewhere(true);
}

// The lock on the profile, for the life of the page: `got` when this tab holds it, `elsewhere`
// when another does. `steal` takes it from the other tab, which is told and stops saving.
function heistHoldProfile(steal, got, elsewhere) {
  if (navigator.locks && navigator.locks.request) {
    var options = steal ? { steal: true } : { ifAvailable: true };
    navigator.locks.request(HEIST_LOCK, options, function (lock) {
      if (!lock) {
        elsewhere();
        return;
      }
      got();
      return new Promise(function () {});  // held until the page goes
    }).catch(function (e) {
      if (e && e.name === 'AbortError') heistProfileLost('the game was opened in another tab');
    });
    return;
  }
  // No Web Locks (a plain-HTTP origin): the tab that holds the profile answers a newcomer's
  // question on a channel; a newcomer that hears nothing for a moment takes it.
  var channel;
  try {
    channel = new BroadcastChannel(HEIST_LOCK);
  } catch (e) {
    got();  // nothing to ask: a browser without either serves one tab
    return;
  }
  var holding = false, asking = false, heard = false;
  channel.onmessage = function (e) {
    var m = e.data || {};
    if (m.type === 'who' && holding) channel.postMessage({ type: 'here' });
    else if (m.type === 'here' && asking) heard = true;
    else if (m.type === 'take' && holding) {
      holding = false;
      heistProfileLost('the game was opened in another tab');
    }
  };
  var claim = function () {
    holding = true;
    got();
  };
  if (steal) {
    channel.postMessage({ type: 'take' });
    claim();
    return;
  }
  asking = true;
  channel.postMessage({ type: 'who' });
  setTimeout(function () {
    asking = false;
    if (heard) elsewhere();
    else claim();
  }, 300);
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var st = Module.heistStorage;
  var refused = function (why) {
    console.warn('pocket-heist: the browser refused its storage (' + ((why && why.message) || why) +
                 '); this game is kept in memory only');
  };
  FS.mkdir(HEIST_FOLDER);
  addRunDependency('heist-profile');
  var release = function () { removeRunDependency('heist-profile'); };
  // A link that sets the level (or a tuning) plays on a copy: the stored progress stays.
  var query = new URLSearchParams(location.search);
  var onTheSide = query.has('level') || query.has('tune');
  var takeover = false;
  try {
    takeover = sessionStorage.getItem('heist-takeover') === '1';
    sessionStorage.removeItem('heist-takeover');
  } catch (e) {}
  heistOpenDatabase(function (err, db) {
    if (err) {
      refused(err);
      release();
      return;
    }
    st.db = db;
    var load = function (mode) {
      heistLoadProfile(db, function (err2) {
        if (err2) {
          refused(err2);
        } else {
          st.loaded = true;
          st.mode = mode;
          st.ready = mode === 'saved';
        }
        release();
      });
    };
    if (onTheSide) {
      load('link');
      return;
    }
    heistHoldProfile(takeover, function () { load('saved'); }, function () {
      st.mode = 'elsewhere';
      // The game does not start here: the other tab plays and saves.
      if (Module.heistElsewhere) Module.heistElsewhere(false);
    });
  });
});

// Plays here instead of in the other tab: the page starts again, takes the profile over and loads
// what the other tab saved.
Module.heistPlayHere = function () {
  try {
    sessionStorage.setItem('heist-takeover', '1');
  } catch (e) {}
  location.reload();
};

// A hidden or closed page may not come back: what was saved is copied out now.
addEventListener('pagehide', function () { Module.heistStorage.sync(); });

// Back (the phone's gesture, the browser's button) pauses the game: after a tap the page holds
// one history entry of its own, and going back over it reaches the game as an Escape press. A
// second back, before the next tap, leaves the page as usual.
(function () {
  var armed = false;
  var arm = function () {
    if (armed || !Module.calledRun) return;
    armed = true;
    history.pushState({ heist: 'back' }, '');
  };
  addEventListener('pointerup', arm, true);
  addEventListener('touchend', arm, true);
  addEventListener('popstate', function () {
    if (!armed) return;
    armed = false;
    Module._heist_page_back();
  });
})();

// A hidden page stops its sound at the source: the audio context is suspended (the game also
// mutes itself) and resumed on return, or at the next gesture where the browser asks for one.
function heistAudioContexts() {
  if (typeof AL === 'undefined' || !AL.contexts) return [];
  return Object.values(AL.contexts).filter(function (c) { return c && c.audioCtx; }).map(function (c) { return c.audioCtx; });
}
document.addEventListener('visibilitychange', function () {
  heistAudioContexts().forEach(function (ctx) {
    if (document.hidden) {
      if (ctx.state === 'running') ctx.suspend();
    } else if (ctx.state === 'suspended') {
      ctx.resume();
    }
  });
});

// Browsers start Web Audio suspended until a gesture they count as one: a touch's end, a click, a
// key (a touch's start does not count, which the OpenAL library's own resume listens for).
(function () {
  var resume = function () {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
    }
  };
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (name) { addEventListener(name, resume, true); });
})();

// The mix's last stage (emscripten's OpenAL has no limiter): a compressor with a hard knee on the
// context's output holds the peaks when many sounds stack. Web Audio raises a compressor's
// output by its own make-up gain, (1 / the gain at full scale) ^ 0.6; the level into it takes
// that back off, so a mix below the threshold plays at `level`, as natively.
Module.heistMasterAudio = function (level) {
  var context = typeof AL !== 'undefined' ? AL.currentCtx : null;
  if (!context || !context.audioCtx || !context.gain || !context.audioCtx.createDynamicsCompressor) return;
  var ac = context.audioCtx;
  var limiter = ac.createDynamicsCompressor();
  var threshold = -4, ratio = 20;
  limiter.threshold.value = threshold;
  limiter.knee.value = 0;
  limiter.ratio.value = ratio;
  limiter.attack.value = 0.002;
  limiter.release.value = 0.2;
  var makeupDb = -0.6 * threshold * (1 - 1 / ratio);
  context.gain.disconnect();
  context.gain.connect(limiter);
  limiter.connect(ac.destination);
  context.gain.gain.value = level / Math.pow(10, makeupDb / 20);
  context.heistLimiter = limiter;  // the page's check of its output listens here
};
