// canvas.js - the page's side of the browser backend (canvas.cpp): the canvas
// and its scale, the keyboard, full screen, the yields of the suspended
// program, and what the page shows and tells about the run.
//
// window.nebulark describes the run for whoever watches the page (the browser
// test): frames shown, when the first one came, when the clock started and when
// each key wait began and ended (real and virtual milliseconds), whether the
// program waits for a key now, its exit status once it ended, and with ?trace
// the trace lines.
//
// For those who cannot see the canvas, the page keeps a live region (#words)
// with the words on the screen, and its title names the screen running. Once
// the run has ended, the Start again button (#restart) runs it anew in the
// same page.

mergeInto(LibraryManager.library, {
  $Nebulark__deps: ['$safeSetTimeout', '$callUserCallback'],
  // A module that cannot load or start says so on the page, not only in the console.
  $Nebulark__postset: "Module['onAbort'] = function() {" +
    " var line = document.getElementById('keys');" +
    " if (line) line.textContent = 'The presentation could not start in this browser.'; };",
  $Nebulark: {
    W: 640,
    H: 480,
    ctx: null,
    canvas: null,
    stage: null,
    line: null,
    waker: null,   // ends the key wait under way
    soon: null,    // resumes the program after a zero-length yield
    channel: null,
    listening: false,  // the page's handlers are in place (once for every run)

    // The page's address asks for the trace: ...?trace
    tracing: function() {
      return /[?&]trace(&|=|$)/.test(location.search);
    },

    start: function() {
      var doc = document;
      window.nebulark = {
        frames: 0, firstFrameMs: null, clockStart: null, waits: [], waiting: false, ended: null,
        trace: Nebulark.tracing() ? [] : null,
      };
      Nebulark.words('');
      if (Nebulark.listening) return;
      Nebulark.listening = true;
      Nebulark.canvas = doc.getElementById('screen');
      Nebulark.stage = doc.getElementById('stage');
      Nebulark.line = doc.getElementById('keys');
      Nebulark.ctx = Nebulark.canvas.getContext('2d', { alpha: false });
      // A zero-length yield: a message comes back at once, where a timer would
      // be held back to a few milliseconds.
      Nebulark.channel = new MessageChannel();
      Nebulark.channel.port1.onmessage = function() {
        var resume = Nebulark.soon;
        Nebulark.soon = null;
        if (resume) callUserCallback(resume);
      };
      window.addEventListener('keydown', Nebulark.keyDown, true);
      window.addEventListener('keyup', Nebulark.keyUp, true);
      window.addEventListener('resize', Nebulark.fit);
      doc.addEventListener('fullscreenchange', Nebulark.fit);
      var button = doc.getElementById('fullscreen');
      if (button) {
        button.addEventListener('click', function() {
          button.blur();  // Space and Enter belong to the presentation, not to the button
          Nebulark.toggleFullscreen();
        });
      }
      var restart = doc.getElementById('restart');
      if (restart) restart.addEventListener('click', Nebulark.restart);
      Nebulark.fit();
    },

    // ---- The screen's words, the title and the ending ---------------------------
    // The live region's lines, one paragraph each, in reading order.
    words: function(text) {
      var region = document.getElementById('words');
      if (!region) return;
      region.textContent = '';
      if (!text) return;
      text.split('\n').forEach(function(line) {
        var p = document.createElement('p');
        p.textContent = line;
        region.appendChild(p);
      });
    },

    title: function(name) {
      document.title = name ? 'THE NEBULARK: ' + name : 'THE NEBULARK';
    },

    // The run has ended: the line says so and the button can start it again.
    ended: function(status) {
      if (Nebulark.line) {
        Nebulark.line.textContent = status === 0
          ? 'The presentation has ended. Start again, or reload the page, to see it once more.'
          : 'The presentation stopped unexpectedly. Start again, or reload the page, to try once more.';
      }
      var ending = document.getElementById('ending');
      if (ending) ending.hidden = false;
      Nebulark.fit();
    },

    restart: function() {
      if (!window.nebulark || window.nebulark.ended === null) return;
      var ending = document.getElementById('ending');
      if (ending) ending.hidden = true;
      Nebulark.fit();
      if (Nebulark.keysLine !== undefined && Nebulark.line) Nebulark.line.textContent = Nebulark.keysLine;
      document.getElementById('restart').blur();
      callUserCallback(function() { _nebulark_restart(); });
    },

    // The largest whole number of device pixels per picture pixel that fits
    // the stage; a stage smaller than the picture gets it shrunk to fit.
    fit: function() {
      var ratio = window.devicePixelRatio || 1;
      var w = Nebulark.stage.clientWidth, h = Nebulark.stage.clientHeight;
      var factor = Math.floor(Math.min(w * ratio / Nebulark.W, h * ratio / Nebulark.H));
      var scale = factor >= 1 ? factor / ratio : Math.min(w / Nebulark.W, h / Nebulark.H);
      Nebulark.canvas.style.width = (Nebulark.W * scale) + 'px';
      Nebulark.canvas.style.height = (Nebulark.H * scale) + 'px';
    },

    toggleFullscreen: function() {
      var doc = document, stage = Nebulark.stage;
      if (doc.fullscreenElement || doc.webkitFullscreenElement) {
        (doc.exitFullscreen || doc.webkitExitFullscreen).call(doc);
      } else {
        var request = stage.requestFullscreen || stage.webkitRequestFullscreen;
        if (!request) return;
        var done = request.call(stage);
        if (done && done.catch) done.catch(function() {});
      }
    },

    writeKeyText: function(event) {
      var text = _nebulark_key_text();
      stringToUTF8(event.key || '', text, 32);
      stringToUTF8(event.code || '', text + 32, 32);
    },

    keyDown: function(event) {
      if (window.nebulark.ended !== null) return;
      Nebulark.writeKeyText(event);
      var key = event.key || '';
      var character = Array.from(key).length === 1 ? key.codePointAt(0) : 0;
      var altGraph = event.getModifierState && event.getModifierState('AltGraph');
      var flags = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                  (altGraph ? 8 : 0) | (event.metaKey ? 16 : 0) | (event.repeat ? 32 : 0);
      var result = _nebulark_key_down(character, flags);
      if (result & 1) event.preventDefault();
      if (result & 2) Nebulark.toggleFullscreen();
      if ((result & 4) && Nebulark.waker) {
        var wake = Nebulark.waker;
        queueMicrotask(wake);
      }
    },

    keyUp: function(event) {
      if (window.nebulark.ended !== null) return;
      Nebulark.writeKeyText(event);
      _nebulark_key_up();
    },
  },

  nebulark_js_start__deps: ['$Nebulark'],
  nebulark_js_start: function() {
    if (Nebulark.keysLine === undefined) {
      var line = document.getElementById('keys');
      Nebulark.keysLine = line ? line.textContent : '';
    }
    Nebulark.start();
  },

  nebulark_js_present__deps: ['$Nebulark'],
  nebulark_js_present: function(rgba) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, Nebulark.W * Nebulark.H * 4);
    Nebulark.ctx.putImageData(new ImageData(pixels, Nebulark.W, Nebulark.H), 0, 0);
    var state = window.nebulark;
    if (state.frames++ === 0) {
      state.firstFrameMs = performance.now();
      var progress = document.getElementById('progress');
      if (progress) progress.hidden = true;
      Nebulark.fit();
    }
  },

  nebulark_js_sleep__deps: ['$Nebulark', '$safeSetTimeout'],
  nebulark_js_sleep: function(ms) {
    Asyncify.handleSleep(function(wakeUp) {
      if (ms >= 1) {
        safeSetTimeout(wakeUp, ms);
      } else {
        Nebulark.soon = wakeUp;
        Nebulark.channel.port2.postMessage(0);
      }
    });
  },

  nebulark_js_wait_key__deps: ['$Nebulark', '$callUserCallback'],
  nebulark_js_wait_key: function(timeout) {
    Asyncify.handleSleep(function(wakeUp) {
      var timer = 0;
      Nebulark.waker = function() {
        if (!Nebulark.waker) return;
        Nebulark.waker = null;
        clearTimeout(timer);
        callUserCallback(wakeUp);
      };
      timer = setTimeout(Nebulark.waker, timeout);
    });
  },

  nebulark_js_state__deps: ['$Nebulark'],
  nebulark_js_state: function(event, value) {
    var state = window.nebulark, real = performance.now();
    if (event === 0) {
      state.clockStart = { real: real, virtual: value };
    } else if (event === 1) {
      state.waiting = true;
      state.waits.push({ real: real, virtual: value });
    } else if (event === 2) {
      state.waiting = false;
      var wait = state.waits[state.waits.length - 1];
      wait.endReal = real;
      wait.endVirtual = value;
    } else if (event === 3) {
      state.waiting = false;
      state.ended = value;
      Nebulark.ended(value);
    }
  },

  nebulark_js_tracing__deps: ['$Nebulark'],
  nebulark_js_tracing: function() {
    return Nebulark.tracing() ? 1 : 0;
  },

  nebulark_js_trace: function(line, length) {
    window.nebulark.trace.push(UTF8ToString(line, length));
  },

  nebulark_js_words__deps: ['$Nebulark'],
  nebulark_js_words: function(lines, length) {
    Nebulark.words(UTF8ToString(lines, length));
  },

  nebulark_js_title__deps: ['$Nebulark'],
  nebulark_js_title: function(title) {
    Nebulark.title(UTF8ToString(title));
  },

  // The address's #NAME, without the #, written as a C string; its length.
  nebulark_js_chapter: function(out, size) {
    var name = location.hash.replace(/^#/, '');
    try { name = decodeURIComponent(name); } catch (e) { /* kept as typed */ }
    if (!name) return 0;
    return stringToUTF8(name, out, size);
  },
});
