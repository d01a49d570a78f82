// Runs inside the module, before main(): the profile folder in the browser's storage, the page's
// back gesture, and the sound's start on the first tap.

// The profile lives in IndexedDB and is copied into the in-memory file system before main()
// runs, so the settings store reads it at its first use like a desktop folder.
Module.heistStorage = {
  ready: false,   // loaded from IndexedDB; false: the game keeps its profile in memory
  busy: false,    // a copy to IndexedDB is in flight
  again: false,   // something changed while it was: one more copy follows
  completed: 0,   // copies to IndexedDB finished without error
  failedOnce: false,
  sync: function () {
    var st = Module.heistStorage;
    if (!st.ready) return;
    if (st.busy) {
      st.again = true;
      return;
    }
    st.busy = true;
    FS.syncfs(false, function (err) {
      st.busy = false;
      if (err) {
        if (!st.failedOnce) console.warn('pocket-heist: could not save to the browser storage: ' + err);
        st.failedOnce = true;
      } else {
        st.completed++;
      }
      if (st.again) {
        st.again = false;
        st.sync();
      }
    });
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = '/profile';
  var refused = function (why) {
    console.warn('pocket-heist: the browser refused its storage (' + ((why && why.message) || why) +
                 '); this game is kept in memory only');
  };
  FS.mkdir(folder);
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    refused(e);
    return;
  }
  addRunDependency('heist-profile');
  var done = function (err) {
    if (err) refused(err);
    else Module.heistStorage.ready = true;
    removeRunDependency('heist-profile');
  };
  try {
    FS.syncfs(true, done);
  } catch (e) {
    done(e);
  }
});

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
