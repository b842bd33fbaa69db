// The page side of the browser platform (linked with --js-library): fetch for the HTTP client,
// the IndexedDB commit of the preferences folder, the Back gesture and the page's own state.
// WebStartup.js prepares what these use before the game's main() runs.

mergeInto(LibraryManager.library, {
  $TWFetch: {next: 1, requests: {}},

  tw_fetch_start__deps: ['$TWFetch'],
  tw_fetch_start: function(urlPtr, connectTimeoutMs, totalTimeoutMs, maxBytes) {
    if (typeof fetch !== 'function' || typeof AbortController !== 'function') return 0;
    var id = TWFetch.next++;
    var r = {state: 0, status: 0, body: null, error: '', controller: new AbortController(), timers: []};
    TWFetch.requests[id] = r;
    var end = function(state, error) {
      if (r.state !== 0) return;
      r.state = state;
      r.error = error || '';
      if (state !== 1) r.body = null;
      r.timers.forEach(clearTimeout);
      if (state !== 1) r.controller.abort();
    };
    r.end = end;
    var headersTimer = setTimeout(function() { end(2, 'connection timed out'); }, connectTimeoutMs);
    r.timers.push(headersTimer);
    r.timers.push(setTimeout(function() { end(2, 'timed out'); }, totalTimeoutMs));
    var url = UTF8ToString(urlPtr);
    fetch(url, {method: 'GET', redirect: 'follow', credentials: 'omit', cache: 'no-store',
                referrerPolicy: 'no-referrer', signal: r.controller.signal})
      .then(function(response) {
        clearTimeout(headersTimer);
        if (r.state !== 0) return;
        r.status = response.status;
        // Refuses an announced over-size body before any of it arrives; the reader catches the rest.
        var announced = response.headers.get('Content-Length');
        if (announced !== null && Number(announced) > maxBytes) return end(3);
        var chunks = [], total = 0;
        var finish = function() {
          var body = new Uint8Array(total), at = 0;
          chunks.forEach(function(c) { body.set(c, at); at += c.length; });
          r.body = body;
          end(1);
        };
        if (!response.body || !response.body.getReader) {
          return response.arrayBuffer().then(function(buffer) {
            if (r.state !== 0) return;
            if (buffer.byteLength > maxBytes) return end(3);
            chunks.push(new Uint8Array(buffer));
            total = buffer.byteLength;
            finish();
          });
        }
        var reader = response.body.getReader();
        var pump = function() {
          return reader.read().then(function(part) {
            if (r.state !== 0) return reader.cancel();
            if (part.done) return finish();
            total += part.value.length;
            if (total > maxBytes) return end(3);
            chunks.push(part.value);
            return pump();
          });
        };
        return pump();
      })
      .catch(function(e) { end(2, 'network error: ' + (e && e.message ? e.message : String(e))); });
    return id;
  },

  tw_fetch_state__deps: ['$TWFetch'],
  tw_fetch_state: function(id) {
    var r = TWFetch.requests[id];
    return r ? r.state : 2;
  },

  tw_fetch_status__deps: ['$TWFetch'],
  tw_fetch_status: function(id) {
    var r = TWFetch.requests[id];
    return r ? r.status : 0;
  },

  tw_fetch_body_size__deps: ['$TWFetch'],
  tw_fetch_body_size: function(id) {
    var r = TWFetch.requests[id];
    return r && r.body ? r.body.length : 0;
  },

  tw_fetch_copy_body__deps: ['$TWFetch'],
  tw_fetch_copy_body: function(id, into) {
    var r = TWFetch.requests[id];
    if (r && r.body) HEAPU8.set(r.body, into);
  },

  tw_fetch_error__deps: ['$TWFetch'],
  tw_fetch_error: function(id, into, capacity) {
    var r = TWFetch.requests[id];
    stringToUTF8(r ? r.error : 'no such request', into, capacity);
  },

  tw_fetch_release__deps: ['$TWFetch'],
  tw_fetch_release: function(id) {
    var r = TWFetch.requests[id];
    if (!r) return;
    if (r.state === 0) r.end(2, 'cancelled');
    delete TWFetch.requests[id];
  },

  tw_web_commit_prefs: function(dir) {
    Module['twPrefs'].commit(UTF8ToString(dir));
  },

  // SDL2's audio calls these runtime helpers from its own JavaScript, which Emscripten includes
  // only when some library function names them.
  tw_web_take_back_presses__deps: ['$autoResumeAudioContext', '$dynCall'],
  tw_web_take_back_presses: function() {
    return Module['twPage'].takeBackPresses();
  },

  tw_web_first_picture: function() {
    Module['twPage'].firstPicture();
  },

  tw_web_scene: function(name) {
    Module['twPage'].scene = UTF8ToString(name);
  },

  tw_web_stopped: function() {
    Module['twPage'].stopped();
  },

  tw_web_open_url: function(url) {
    // Opened beside the game, with no way back into this page.
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  },
});
