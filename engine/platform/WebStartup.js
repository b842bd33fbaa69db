// Runs before the game's main() in the browser build (linked with --pre-js): restores the saved
// preferences folder from IndexedDB, points the game at its data and preferences folders, and sets
// up what the page adds around the game (Back gesture, sound unlock, orientation, loading state).
// The page (web/shell.html) may give Module.twUi {progress, ready, stopped, failed} to show them.

Module['preRun'] = Module['preRun'] || [];
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];

var twUi = function(name, arg) {
  var ui = Module['twUi'];
  if (ui && typeof ui[name] === 'function') ui[name](arg);
};

// The preferences folder in IndexedDB: one record per file of the folder, by name. A commit writes
// the whole folder in one transaction (all of it lands or none), with strict durability.
Module['twPrefs'] = {
  dir: '/prefs',
  dbName: 'tumblewag',
  store: 'files',
  db: null,
  busy: false,
  pending: null,
  commits: 0,
  failures: 0,
  lastError: '',

  // What is mirrored: the store, its backup and files set aside as unreadable; not the log, and
  // not a temporary file (none exists between saves).
  mirrored: function(name) {
    return name.indexOf('prefs.dat') === 0 && !/\.tmp$/.test(name);
  },

  open: function(done) {
    var self = this;
    var finished = false, timer = null;
    var give = function(db, why) {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      self.db = db;
      if (!db) {
        self.lastError = why;
        console.warn('tumblewag: saved progress unavailable in this browser (' + why + '); playing on without it');
      }
      done(db);
    };
    // Some private modes never answer; the game starts rather than wait forever.
    if (typeof indexedDB === 'undefined') return give(null, 'no IndexedDB');
    timer = setTimeout(function() { give(null, 'IndexedDB did not answer'); }, 5000);
    try {
      var request = indexedDB.open(self.dbName, 1);
      request.onupgradeneeded = function() { request.result.createObjectStore(self.store); };
      request.onsuccess = function() { give(request.result, ''); };
      request.onerror = function() { give(null, String(request.error)); };
      request.onblocked = function() { give(null, 'blocked by another tab'); };
    } catch (e) {
      give(null, String(e));
    }
  },

  // Before main(): every saved file back into the in-memory folder.
  restore: function(done) {
    var self = this;
    FS.mkdirTree(self.dir);
    self.open(function(db) {
      if (!db) return done();
      try {
        var tx = db.transaction(self.store, 'readonly');
        var cursor = tx.objectStore(self.store).openCursor();
        cursor.onsuccess = function() {
          var c = cursor.result;
          if (!c) return;
          var name = String(c.key);
          if (self.mirrored(name) && name.indexOf('/') < 0 && c.value instanceof Uint8Array)
            FS.writeFile(self.dir + '/' + name, c.value);
          c.continue();
        };
        tx.oncomplete = function() { done(); };
        tx.onerror = tx.onabort = function() {
          console.warn('tumblewag: could not read saved progress: ' + tx.error);
          done();
        };
      } catch (e) {
        console.warn('tumblewag: could not read saved progress: ' + e);
        done();
      }
    });
  },

  // After every save (the store's folder fsync). One commit runs at a time; a save made meanwhile
  // is picked up by one more commit when it ends, which reads the folder as it is then.
  commit: function(dir) {
    var self = this;
    if (!self.db) return;
    if (self.busy) {
      self.pending = dir;
      return;
    }
    var files = {};
    try {
      FS.readdir(dir).forEach(function(name) {
        var path = dir + '/' + name;
        if (self.mirrored(name) && FS.isFile(FS.stat(path).mode)) files[name] = FS.readFile(path);
      });
    } catch (e) {
      self.failures++;
      self.lastError = String(e);
      return;
    }
    self.busy = true;
    var next = function() {
      self.busy = false;
      if (self.pending !== null) {
        var again = self.pending;
        self.pending = null;
        self.commit(again);
      }
    };
    try {
      var tx = self.db.transaction(self.store, 'readwrite', {durability: 'strict'});
      var store = tx.objectStore(self.store);
      store.clear();
      Object.keys(files).forEach(function(name) { store.put(files[name], name); });
      tx.oncomplete = function() {
        self.commits++;
        next();
      };
      tx.onerror = tx.onabort = function() {
        // The previous commit stays whole in the database; the next save tries again.
        self.failures++;
        self.lastError = String(tx.error);
        console.warn('tumblewag: saving progress to IndexedDB failed: ' + tx.error);
        next();
      };
    } catch (e) {
      self.failures++;
      self.lastError = String(e);
      next();
    }
  },
};

// The page around the canvas.
Module['twPage'] = {
  backPresses: 0,
  guardWanted: true,
  firstPictureMs: -1,
  running: false,
  scene: '',

  takeBackPresses: function() {
    var n = this.backPresses;
    this.backPresses = 0;
    return n;
  },

  // One history entry of our own sits on top, so that Back (Android's gesture, the browser's
  // button) pops it instead of leaving the page. It is pushed again on the next touch or key:
  // browsers skip entries pushed without the user's activation when going back.
  pushGuard: function() {
    if (!this.guardWanted) return;
    this.guardWanted = false;
    history.pushState({tumblewag: 'game'}, '');
  },

  firstPicture: function() {
    this.firstPictureMs = performance.now();
    twUi('ready');
  },

  stopped: function() {
    this.running = false;
    twUi('stopped');
  },

  audioContext: function() {
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  },

  install: function() {
    var self = this;
    if (typeof window === 'undefined') return;
    self.running = true;
    history.replaceState({tumblewag: 'page'}, '');
    window.addEventListener('popstate', function() {
      if (!self.running) return;
      self.backPresses++;
      self.guardWanted = true;
    });
    // Browsers start sound suspended until the user touches the page: every touch or key until it
    // runs (a first touchstart alone does not count as activation, its touchend does).
    var activate = function() {
      self.pushGuard();
      var ctx = self.audioContext();
      if (ctx && ctx.state !== 'running' && !document.hidden) ctx.resume();
    };
    ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function(type) {
      window.addEventListener(type, activate, {capture: true, passive: true});
    });
    document.addEventListener('visibilitychange', function() {
      var ctx = self.audioContext();
      if (!ctx) return;
      if (document.hidden) ctx.suspend();
      else if (navigator.userActivation === undefined || navigator.userActivation.hasBeenActive) ctx.resume();
    });
    // Some phones report the new size only after the orientation event: ask the canvas again.
    var settle = function() {
      setTimeout(function() { window.dispatchEvent(new Event('resize')); }, 150);
    };
    window.addEventListener('orientationchange', settle);
    if (screen.orientation && screen.orientation.addEventListener)
      screen.orientation.addEventListener('change', settle);
    // A save still committing when the tab goes away gets one more try.
    window.addEventListener('pagehide', function() {
      var prefs = Module['twPrefs'];
      if (prefs.db && !prefs.busy) prefs.commit(prefs.dir);
    });
  },
};

Module['preRun'].push(function() {
  // Outside a page (the replay tools under node) the game sees the host's files and no page.
  if (typeof window === 'undefined') return;
  // Sound runs at the rate of the game's files, so no clip is resampled as it loads (slow in wasm);
  // the browser converts to the device's rate on its own audio thread. SDL takes this context.
  if (typeof AudioContext !== 'undefined') {
    Module['SDL2'] = Module['SDL2'] || {};
    try {
      if (!Module['SDL2'].audioContext) Module['SDL2'].audioContext = new AudioContext({sampleRate: 44100});
    } catch (e) {
      // A browser that cannot run at that rate gets SDL's default context, and resampled clips.
    }
  }
  ENV['TUMBLEWAG_DATA'] = '/data:/assets';
  ENV['TUMBLEWAG_PREFS_DIR'] = Module['twPrefs'].dir;
  Module['twPage'].install();
  addRunDependency('tumblewag-prefs');
  Module['twPrefs'].restore(function() { removeRunDependency('tumblewag-prefs'); });
});
