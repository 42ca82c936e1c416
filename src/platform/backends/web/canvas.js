// SPDX-License-Identifier: MIT
// canvas.js - the page's side of the browser backend (canvas.cpp) and of the
// browser's start (web/launch.cpp): the canvas and its scale, the keyboard,
// taps and clicks, the key bar of touch screens, full screen, the yields of
// the suspended program, and what the page shows and tells about the run.
//
// window.nebulark describes the run for whoever watches the page (the browser
// test): frames shown, when the first one came, when the clock started and when
// each key wait began and ended (real and virtual milliseconds), whether the
// program waits for a key now, its exit status once it ended, with ?trace the
// trace lines, the pauses (`paused` now, and each pause's real and virtual
// moments) and the picture itself at 640 x 480 (`picture`, a canvas).
//
// For those who cannot see the canvas, the page keeps a live region (#words)
// with the words on the screen, and its title names the screen running. Once
// the run has ended, the Start again button (#restart) runs it anew in the
// same page.

mergeInto(LibraryManager.library, {
  $Nebulark__deps: ['$safeSetTimeout', '$callUserCallback'],
  // A module that cannot load or start says so on the page, not only in the
  // console: a WebAssembly file that is not there is named as missing.
  $Nebulark__postset: "Module['onAbort'] = function() {" +
    " var say = function(text) { var line = document.getElementById('keys'); if (line) line.textContent = text; };" +
    " say('The presentation could not start in this browser.');" +
    " fetch('nebulark.wasm', { method: 'HEAD' }).then(function(r) {" +
    "   if (!r.ok) say('The file nebulark.wasm is missing beside this page: copy it here with index.html and nebulark.js.');" +
    " }).catch(function() {}); };",
  $Nebulark: {
    W: 640,
    H: 480,
    ctx: null,
    canvas: null,      // what the page shows, sized in device pixels
    picture: null,     // the picture at 640 x 480, as the program drew it
    mode: 'fit',       // 'fit' the stage with the shape kept, or 'integer' factors only
    stage: null,
    line: null,
    released: false,   // the keyboard is the page's, not the presentation's
    waker: null,   // ends the key wait under way
    soon: null,    // resumes the program after a zero-length yield
    channel: null,
    listening: false,  // the page's handlers are in place (once for every run)

    // The page's address asks for the trace: ...?trace, and with the drawing
    // calls and the frames shown: ...?trace=draw. 0, 1 or 2.
    tracing: function() {
      if (/[?&]trace=draw(&|$)/.test(location.search)) return 2;
      return /[?&]trace(&|=|$)/.test(location.search) ? 1 : 0;
    },

    start: function() {
      var doc = document;
      if (!Nebulark.picture) {
        Nebulark.picture = doc.createElement('canvas');
        Nebulark.picture.width = Nebulark.W;
        Nebulark.picture.height = Nebulark.H;
      }
      window.nebulark = {
        frames: 0, firstFrameMs: null, clockStart: null, waits: [], waiting: false, ended: null,
        paused: false, pauses: [],
        trace: Nebulark.tracing() ? [] : null, picture: Nebulark.picture,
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
      window.addEventListener('hashchange', Nebulark.addressChanged);
      // The heading's lines come and go (the chapters' list, a message): the
      // picture follows the stage's size.
      if (window.ResizeObserver) new ResizeObserver(function() { Nebulark.fit(); }).observe(Nebulark.stage);
      doc.addEventListener('fullscreenchange', Nebulark.fit);
      var button = doc.getElementById('fullscreen');
      if (button) {
        button.addEventListener('click', function() {
          if (!Nebulark.released) button.blur();  // Space and Enter belong to the presentation
          Nebulark.toggleFullscreen();
        });
      }
      var restart = doc.getElementById('restart');
      if (restart) restart.addEventListener('click', Nebulark.restart);
      Nebulark.startScaleMode();
      Nebulark.startFlashes();
      Nebulark.startTaps();
      Nebulark.startKeyBar();
      Nebulark.fit();
    },

    // The heading says whether the run is paused, and the key bar's button
    // which way it goes.
    showPaused: function(paused) {
      var note = document.getElementById('paused');
      if (note) note.hidden = !paused;
      var button = document.getElementById('pause');
      if (button) button.textContent = paused ? 'Go on' : 'Pause';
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

    // The run has ended: the line says so, and the live region, and the
    // button can start it again.
    ended: function(status) {
      var said = status === 0
        ? 'The presentation has ended. Start again, or reload the page, to see it once more.'
        : 'The presentation stopped unexpectedly. Start again, or reload the page, to try once more.';
      if (Nebulark.line) Nebulark.line.textContent = said;
      Nebulark.words(said + ' The Start again button is at the top of the page.');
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

    // ---- Chapters ------------------------------------------------------------------
    // The address's #NAME as typed, without blanks around it.
    addressName: function() {
      var name = location.hash.replace(/^#/, '');
      try { name = decodeURIComponent(name); } catch (e) { /* kept as typed */ }
      return name.trim();
    },

    chapters: [],

    // Links to the chapters, each with its address: #NAME on this page.
    chapterLinks: function(into) {
      into.textContent = '';
      Nebulark.chapters.forEach(function(name, i) {
        if (i) into.appendChild(document.createTextNode(' '));
        var a = document.createElement('a');
        a.href = '#' + name;
        a.textContent = name;
        into.appendChild(a);
      });
    },

    // The page's list of chapters (#chapters, a list that opens and closes).
    chapterList: function(names) {
      if (Nebulark.chapters.join() === names.join()) return;
      Nebulark.chapters = names;
      var list = document.getElementById('chapter-links');
      if (list) Nebulark.chapterLinks(list);
    },

    // The message for an address that names no chapter, or none (null).
    chapterNote: function(name) {
      var note = document.getElementById('chapter-note');
      if (!note) return;
      note.hidden = name === null;
      if (name === null) return;
      note.textContent = 'There is no chapter "' + name + '"; the presentation starts from the beginning. The chapters: ';
      var links = document.createElement('span');
      Nebulark.chapterLinks(links);
      note.appendChild(links);
      Nebulark.fit();
    },

    // A new #NAME starts its chapter at once: the run under way ends at its
    // next yield (web/launch.cpp starts the chapter then), a run that has ended
    // starts again.
    addressChanged: function() {
      if (!window.nebulark) return;
      Nebulark.canvas.focus({ preventScroll: true });
      if (window.nebulark.ended !== null) {
        Nebulark.restart();
        return;
      }
      _nebulark_chapter_changed();
      Nebulark.wake();
    },

    // ---- The picture's size ---------------------------------------------------------
    // fit: as large as the stage allows with the 4:3 shape kept; integer: the
    // largest whole number of device pixels per picture pixel that fits. A
    // stage smaller than the picture gets it shrunk to fit either way.
    //
    // The canvas holds the picture enlarged by a whole factor, each pixel a
    // sharp block: the largest that fits (twice the picture where less than
    // two fit), and in fit mode the page sizes it to the stage with CSS, so
    // that the browser's compositor smooths it to the screen (a pixel edge is
    // blended over about one screen pixel, every pixel keeps its width) and
    // the page enlarges each changed frame once, as with whole factors. Only a
    // stage smaller than the picture gets a canvas of its own size, averaged
    // down from the picture so that thin strokes fade instead of vanishing.
    // The picture's size and its sharp factor are the program's rule
    // (nebulark_fit), the window's too.
    fit: function() {
      var ratio = window.devicePixelRatio || 1;
      var w = Math.floor(Nebulark.stage.clientWidth * ratio), h = Math.floor(Nebulark.stage.clientHeight * ratio);
      var fitted = _nebulark_fit(w, h, Nebulark.mode === 'integer' ? 1 : 0) >> 2;
      var shown = HEAP32[fitted], shownH = HEAP32[fitted + 1], factor = HEAP32[fitted + 2];
      var cw = factor ? Nebulark.W * factor : shown, ch = factor ? Nebulark.H * factor : shownH;
      if (Nebulark.canvas.width !== cw || Nebulark.canvas.height !== ch) {
        Nebulark.canvas.width = cw;
        Nebulark.canvas.height = ch;
      }
      Nebulark.canvas.style.width = (shown / ratio) + 'px';
      Nebulark.canvas.style.height = (shownH / ratio) + 'px';
      Nebulark.show();
    },

    // The picture onto the canvas: enlarged by the canvas's whole factor with
    // sharp blocks, or averaged down to a canvas smaller than the picture.
    // With a rectangle of the picture, only that part: the browser then
    // composites (and in fit mode smooths) only that part of the page anew.
    show: function(x, y, width, height) {
      var ctx = Nebulark.ctx, cw = Nebulark.canvas.width, ch = Nebulark.canvas.height;
      var whole = cw >= Nebulark.W && cw % Nebulark.W === 0;
      ctx.imageSmoothingEnabled = !whole;
      if (!whole) {
        ctx.imageSmoothingQuality = 'high';
        ctx.drawImage(Nebulark.picture, 0, 0, cw, ch);
      } else if (width === undefined) {
        ctx.drawImage(Nebulark.picture, 0, 0, cw, ch);
      } else {
        var f = cw / Nebulark.W;
        ctx.drawImage(Nebulark.picture, x, y, width, height, x * f, y * f, width * f, height * f);
      }
    },

    // The page's choice between the two, kept in the browser for the next visit.
    startScaleMode: function() {
      try {
        var kept = window.localStorage.getItem('nebulark.scaleMode');
        if (kept === 'fit' || kept === 'integer') Nebulark.mode = kept;
      } catch (e) { /* storage refused: the default */ }
      var select = document.getElementById('scale-mode');
      if (!select) return;
      select.value = Nebulark.mode;
      select.addEventListener('change', function() {
        Nebulark.mode = select.value === 'integer' ? 'integer' : 'fit';
        try { window.localStorage.setItem('nebulark.scaleMode', Nebulark.mode); } catch (e) { /* not kept */ }
        Nebulark.fit();
      });
    },

    // ---- Flashes ------------------------------------------------------------------------
    // The background's blinks at a safe rate (no more than three flashes a
    // second), unless the page's control asks for them as drawn; kept in the
    // browser for the next visit. A browser set to reduce motion keeps the
    // safe rate whatever the control says.
    flashesAsDrawn: function() {
      if (window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches) return false;
      try {
        return window.localStorage.getItem('nebulark.flashes') === 'as-drawn';
      } catch (e) {
        return false;
      }
    },

    startFlashes: function() {
      var select = document.getElementById('flashes');
      if (!select) return;
      try {
        select.value = window.localStorage.getItem('nebulark.flashes') === 'as-drawn' ? 'as-drawn' : 'safe';
      } catch (e) { /* storage refused: the default */ }
      select.addEventListener('change', function() {
        try { window.localStorage.setItem('nebulark.flashes', select.value === 'as-drawn' ? 'as-drawn' : 'safe'); } catch (e) { /* not kept */ }
        _nebulark_set_flashes(Nebulark.flashesAsDrawn() ? 1 : 0);
      });
      if (window.matchMedia) {
        window.matchMedia('(prefers-reduced-motion: reduce)').addEventListener('change', function() {
          _nebulark_set_flashes(Nebulark.flashesAsDrawn() ? 1 : 0);
        });
      }
    },

    // ---- Taps and clicks --------------------------------------------------------------
    // A tap or click on the picture types what the screen marked there (a
    // menu item's letter, a quiz answer's key, or that of the nearest choice
    // whose band holds it), or Space where it marked nothing; the program
    // finds it in its key queue like a typed key. A tap anywhere else on the
    // page but its controls is a tap on no place of the picture: Space where
    // the screen waits for any key. Once the run has ended, its last screen
    // ("press any key to log off") goes on by a tap too: to Start again.
    startTaps: function() {
      document.addEventListener('pointerdown', function(event) {
        if (event.button !== 0 || !window.nebulark) return;
        var onPicture = event.target === Nebulark.canvas;
        var control = event.target.closest && event.target.closest('button, select, a, summary, details, label, input, #keybar');
        if (!onPicture && (control || Nebulark.released)) return;
        event.preventDefault();
        Nebulark.release(false);
        Nebulark.canvas.focus({ preventScroll: true });
        if (window.nebulark.ended !== null) {
          Nebulark.restart();
          return;
        }
        var x = -1, y = -1;
        if (onPicture) {
          var r = Nebulark.canvas.getBoundingClientRect();
          x = Math.min(Nebulark.W - 1, Math.max(0, Math.floor((event.clientX - r.left) * Nebulark.W / r.width)));
          y = Math.min(Nebulark.H - 1, Math.max(0, Math.floor((event.clientY - r.top) * Nebulark.H / r.height)));
        }
        if (_nebulark_tap(x, y)) Nebulark.wake();
      });
      // On a phone on its side the heading folds into a control.
      var toggle = document.getElementById('heading-toggle');
      if (toggle) {
        toggle.addEventListener('click', function() {
          var open = document.body.classList.toggle('heading-open');
          toggle.setAttribute('aria-expanded', open ? 'true' : 'false');
          if (!Nebulark.released) toggle.blur();
          Nebulark.fit();
        });
      }
    },

    // On a touch screen without a keyboard, a bar below the picture offers
    // the keys that have no place to tap. It goes as soon as a real key is
    // pressed.
    startKeyBar: function() {
      var bar = document.getElementById('keybar');
      if (!bar) return;
      var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
      bar.hidden = !touch;
      bar.addEventListener('pointerdown', function(event) {
        if (event.target && event.target.id === 'pause') {
          event.preventDefault();
          if (_nebulark_pause()) Nebulark.wake();
          return;
        }
        var code = event.target && event.target.dataset ? Number(event.target.dataset.code) : 0;
        if (!code) return;
        event.preventDefault();
        if (_nebulark_press(code)) Nebulark.wake();
      });
      Nebulark.fit();
    },

    wake: function() {
      if (Nebulark.waker) queueMicrotask(Nebulark.waker);
    },

    // ---- Letting go of the keyboard -----------------------------------------------------
    // Ctrl+Shift+Enter, a chord the program never reads, hands the keyboard
    // to the page: Tab then goes through the page's controls and keys do what
    // they do on any page. The same chord, or a click on the picture, gives
    // it back.
    release: function(released) {
      if (Nebulark.released === released) return;
      Nebulark.released = released;
      document.body.classList.toggle('released', released);
      var note = document.getElementById('released');
      if (note) note.hidden = !released;
      if (released) {
        var first = document.getElementById('scale-mode');
        if (first) first.focus();
      }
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
      if (event.key === 'Enter' && event.ctrlKey && event.shiftKey && !event.altKey) {
        event.preventDefault();
        Nebulark.release(!Nebulark.released);
        if (!Nebulark.released) Nebulark.canvas.focus({ preventScroll: true });
        return;
      }
      // Ctrl+Shift+Space, another chord the program never reads: the live
      // region says the description of the picture on the screen again.
      if (event.code === 'Space' && event.ctrlKey && event.shiftKey && !event.altKey) {
        event.preventDefault();
        _nebulark_describe();
        return;
      }
      if (Nebulark.released) return;
      var bar = document.getElementById('keybar');
      if (bar && event.isTrusted && !bar.hidden) {
        bar.hidden = true;  // a keyboard is there after all
        Nebulark.fit();
      }
      Nebulark.writeKeyText(event);
      var key = event.key || '';
      var character = Array.from(key).length === 1 ? key.codePointAt(0) : 0;
      var altGraph = event.getModifierState && event.getModifierState('AltGraph');
      var flags = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                  (altGraph ? 8 : 0) | (event.metaKey ? 16 : 0) | (event.repeat ? 32 : 0);
      var result = _nebulark_key_down(character, flags);
      if (result & 1) event.preventDefault();
      if (result & 2) Nebulark.toggleFullscreen();
      if (result & 4) Nebulark.wake();
    },

    keyUp: function(event) {
      if (window.nebulark.ended !== null || Nebulark.released) return;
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
  // Only the rectangle that changed is copied and redrawn.
  nebulark_js_present: function(rgba, x, y, width, height) {
    if (width > 0 && height > 0) {
      var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, Nebulark.W * Nebulark.H * 4);
      Nebulark.picture.getContext('2d', { alpha: false })
        .putImageData(new ImageData(pixels, Nebulark.W, Nebulark.H), 0, 0, x, y, width, height);
      Nebulark.show(x, y, width, height);
    }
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
      state.paused = false;
      Nebulark.showPaused(false);
      Nebulark.ended(value);
    } else if (event === 4) {
      state.paused = true;
      state.pauses.push({ real: real, virtual: value });
      Nebulark.showPaused(true);
    } else if (event === 5) {
      state.paused = false;
      var pause = state.pauses[state.pauses.length - 1];
      pause.endReal = real;
      pause.endVirtual = value;
      Nebulark.showPaused(false);
    }
  },

  nebulark_js_tracing__deps: ['$Nebulark'],
  nebulark_js_tracing: function() {
    return Nebulark.tracing();
  },

  nebulark_js_flashes_as_drawn__deps: ['$Nebulark'],
  nebulark_js_flashes_as_drawn: function() {
    return Nebulark.flashesAsDrawn() ? 1 : 0;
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

  // The address's #NAME, without the #, in lower case and without blanks
  // around it (#Solar, #%20solar), written as a C string; its length.
  nebulark_js_chapter__deps: ['$Nebulark'],
  nebulark_js_chapter: function(out, size) {
    var name = Nebulark.addressName().toLowerCase();
    Nebulark.chapterNote(null);
    if (!name) return 0;
    return stringToUTF8(name, out, size);
  },

  nebulark_js_chapters__deps: ['$Nebulark'],
  nebulark_js_chapters: function(names) {
    Nebulark.chapterList(UTF8ToString(names).split(', '));
  },

  nebulark_js_no_chapter__deps: ['$Nebulark'],
  nebulark_js_no_chapter: function() {
    Nebulark.chapterNote(Nebulark.addressName());
  },
});
