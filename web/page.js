// The page around the game: the canvas at the screen's density, the URL's parameters as the
// game's options, the fonts, the stored progress and the input script made ready before the
// first frame, the service worker for offline play, the one-line messages, and the download of
// the game's replays.
(function () {
  'use strict';

  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');

  // Outside text in a message (a parameter, an address, a stored key) is quoted as the game's
  // own messages quote it: control characters as \xHH (C1 ones as \uHHHH), the marks and
  // overrides that reorder text as \uHHHH, a backslash doubled, and cut after 200 characters;
  // so nothing it holds can break the line, turn it around or make it endless. A message shown
  // is checked once more for control and reordering characters alone, which leaves text
  // already quoted as it is.
  const UNSAFE = /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;
  function escapeUnsafe(text) {
    return String(text).replace(UNSAFE, (c) => {
      const code = c.charCodeAt(0);
      return code < 0x80 ? '\\x' + code.toString(16).padStart(2, '0') : '\\u' + code.toString(16).padStart(4, '0');
    });
  }
  const QUOTED_MAX = 200;
  function quote(text) {
    const whole = String(text);
    const shown = whole.length > QUOTED_MAX ? whole.slice(0, QUOTED_MAX) + '…' : whole;
    return "'" + escapeUnsafe(shown.replace(/\\/g, '\\\\')) + "'";
  }

  function showError(text) {
    document.getElementById('loading').hidden = true;
    const line = escapeUnsafe(text);
    message.textContent = line;
    console.error('quintavo: ' + line);
  }

  // The canvas covers the viewport; its drawing buffer has the screen's pixels, up to what a
  // phone draws in time: at most 2 pixels per CSS pixel and 1.7 million in all (a 412 × 915
  // phone at 2, a 768 × 1024 tablet at 1.47). Past that a frame's fill costs more than the
  // frame has, while the 540-wide design (its pictures a texel a unit) keeps at least a pixel a
  // texel. The browser scales the buffer to the screen (README: the load benchmark). The game
  // letterboxes its design into whatever shape this gives.
  const MAX_PIXEL_RATIO = 2;
  const MAX_PIXELS = 1.7e6;
  function fitCanvas() {
    const area = Math.max(1, canvas.clientWidth * canvas.clientHeight);
    const ratio = Math.min(window.devicePixelRatio || 1, MAX_PIXEL_RATIO, Math.sqrt(MAX_PIXELS / area));
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }
  fitCanvas();
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', fitCanvas);
  }

  // No scrolling, zooming, pull-to-refresh, long-press menu or text selection on the game.
  const stop = (event) => event.preventDefault();
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('contextmenu', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('gesturestart', stop);
  document.addEventListener('selectstart', stop);

  // The desktop's options, by the same names without their dashes; switches take 1 (or 0).
  const VALUES = ['scene', 'time', 'dt', 'frames', 'seed-bot'];
  // replays=1 shows the developers' replay download control (players do not see it).
  const SWITCHES = ['mute', 'autoplay', 'fast', 'trace', 'frame-times', 'replays'];

  function readParameters(search) {
    const args = [];
    let trace = false;
    let replays = false;
    let input = null;
    for (const [name, value] of new URLSearchParams(search)) {
      if (VALUES.includes(name)) {
        args.push('--' + name + '=' + value);
      } else if (SWITCHES.includes(name)) {
        if (value !== '1' && value !== '0' && value !== '') {
          throw new Error(name + ': expected 1 or 0, got ' + quote(value));
        }
        const on = value !== '0';
        if (name === 'trace') {
          trace = on;
        } else if (name === 'replays') {
          replays = on;
        } else if (name === 'frame-times') {
          window.quintavoFrames = on ? [] : undefined;
        } else if (on) {
          args.push('--' + name);
        }
      } else if (window.quintavoRanked.PARAMETERS.includes(name)) {
        // ranked.js reads its own: daily, challenge, watch, server, name.
      } else if (name === 'input') {
        if (value === '') {
          throw new Error('input: expected the address of an input script');
        }
        input = value;
      } else {
        console.warn('quintavo: the page has no parameter ' + quote(name) + '; it is left out');
      }
    }
    return { args, trace, replays, input };
  }

  let options;
  try {
    options = readParameters(location.search);
  } catch (error) {
    showError(error.message);
    return;
  }
  if (options.trace) {
    window.quintavoTrace = [];
  }

  // The worker caches the build once the page has all of it, so its fetches never compete
  // with the page's own (and come from the browser's cache).
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.quintavoLoading.complete.then(() => navigator.serviceWorker.register('sw.js')).catch((error) => {
      console.warn('quintavo: no offline play (' + error + ')');
    });
  }

  async function fetchInput(url) {
    let response;
    try {
      response = await fetch(url, { cache: 'no-store' });
    } catch (error) {
      throw new Error('input: cannot fetch ' + quote(url) + ' (' + error.message + ')');
    }
    if (!response.ok) {
      throw new Error('input: cannot fetch ' + quote(url) + ' (HTTP ' + response.status + ')');
    }
    // At most one byte past the longest text the game reads (runner/InputLimits.h): a link to
    // an endless or huge file costs no more memory, and the game says what is wrong with it.
    const limit = 32 * 1024 * 1024 + 1;
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    try {
      while (size < limit) {
        const { done, value } = await reader.read();
        if (done) {
          break;
        }
        chunks.push(value);
        size += value.length;
      }
    } catch (error) {
      throw new Error('input: cannot fetch ' + quote(url) + ' (' + error.message + ')');
    }
    if (size >= limit) {
      reader.cancel().catch(() => {});
    }
    const bytes = new Uint8Array(Math.min(size, limit));
    let at = 0;
    for (const chunk of chunks) {
      const part = chunk.subarray(0, bytes.length - at);
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  // Until the game runs, anything thrown is the loading's: a file missing on the server, a
  // connection cut. It is said on the page instead of leaving it at "Loading…".
  let running = false;
  window.addEventListener('error', (event) => {
    if (!running) {
      showError("the game's files could not be loaded (" + event.message + '); check the connection and reload');
    }
  });

  // The game keeps the replays of this page's runs in /data (replay-0.txt the run going on,
  // replay-1.txt the last one before it). quintavoDownloadReplay(n) downloads the n-th last run's
  // replay (0: this run's, so far) as quintavo-replay-N.txt, and returns its text (null when
  // there is none); the desktop game plays it back with --replay.
  function replayText(n) {
    try {
      return new TextDecoder().decode(Module.FS.readFile('/data/replay-' + n + '.txt'));
    } catch (error) {
      return null;
    }
  }

  window.quintavoDownloadReplay = (n = 1) => {
    const text = replayText(n);
    if (text === null) {
      console.warn('quintavo: there is no replay ' + n);
      return null;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([Module.FS.readFile('/data/replay-' + n + '.txt')], { type: 'text/plain' }));
    link.download = 'quintavo-replay-' + n + '.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    return text;
  };

  // The page's control: the last run's replay, or this run's when there was none before.
  const replayButton = document.getElementById('replay');
  replayButton.addEventListener('click', (event) => {
    event.stopPropagation();
    window.quintavoDownloadReplay(replayText(1) !== null ? 1 : 0);
    replayButton.blur();
  });
  for (const type of ['pointerdown', 'pointerup', 'mousedown', 'mouseup', 'touchstart', 'touchend']) {
    replayButton.addEventListener(type, (event) => event.stopPropagation());
  }

  // The run's replay so far goes to the storage when the page is hidden or closed (it is also
  // stored every few seconds while the game runs).
  const storeReplay = () => {
    if (running && Module.qeStoreFile) {
      Module.qeStoreFile('/data/replay-0.txt');
    }
  };
  window.addEventListener('pagehide', storeReplay);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') {
      storeReplay();
    }
  });

  // The browser took the game's WebGL context away: the game is paused and its progress
  // stored. Most contexts come back within moments; one that does not is said on the page,
  // with a reload (which keeps the progress).
  const CONTEXT_WAIT_MS = 3000;
  let contextTimer = null;
  function contextLost() {
    storeReplay();
    contextTimer = setTimeout(() => {
      message.textContent = 'The browser stopped drawing the game. Your progress is saved.\n';
      const reload = document.createElement('button');
      reload.type = 'button';
      reload.textContent = 'Reload';
      reload.style.cssText = 'margin-top:12px;padding:8px 24px;border:0;border-radius:18px;' +
        'background:#ffc233;color:#1e1252;font:bold 16px sans-serif;cursor:pointer';
      reload.addEventListener('click', () => location.reload());
      message.appendChild(reload);
      console.warn('quintavo: the WebGL context was lost and has not come back');
    }, CONTEXT_WAIT_MS);
  }
  function contextRestored() {
    clearTimeout(contextTimer);
    contextTimer = null;
    message.textContent = '';
  }

  async function start() {
    const args = options.args.slice();
    args.push('--assets=/assets');
    if (options.trace) {
      args.push('--trace=-');
    }
    try {
      await window.quintavoLoading.install(Module.FS);
      Module.qeRestoreStorage();
      await Module.qeLoadFonts('/assets');
      if (options.input !== null) {
        const bytes = await fetchInput(options.input);
        // The script's own name, reduced to plain characters, names it in the game's messages.
        const last = options.input.replace(/[?#].*$/, '').split('/').pop().replace(/[^A-Za-z0-9._-]/g, '_');
        const name = /^[.]*$/.test(last) ? 'input.txt' : last.slice(0, 100);
        Module.FS.mkdirTree('/input');
        Module.FS.writeFile('/input/' + name, bytes);
        args.push('--input=/input/' + name);
      }
      await window.quintavoRanked.beforeStart(args);
    } catch (error) {
      showError(error.message);
      return;
    }
    message.textContent = '';
    // The game takes its design's shape from the view it opens with: 540 wide, as tall as the
    // screen's shape makes it, for shapes from 3:4 (a tablet held upright) to the tallest
    // phones. A page wider than 3:4 (a desktop browser, a phone on its side) opens the game in
    // the upright 9:16 shape, as the desktop's window opens, and then letterboxes it into the
    // page, so the design keeps its shape.
    if (canvas.width * 4 > canvas.height * 3) {
      canvas.width = Math.max(1, Math.round((canvas.height * 9) / 16));
    }
    running = true;
    Module.callMain(args);
    fitCanvas();
    replayButton.hidden = !options.replays;
    window.quintavoRanked.afterStart();
  }

  window.Module = {
    ...window.quintavoLoading.hooks,
    canvas: canvas,
    // The trace's lines (JSON Lines on the game's standard output) and nothing else.
    print: (line) => {
      if (options.trace && line.startsWith('{"frame":')) {
        window.quintavoTrace.push(line);
      }
      console.log(line);
    },
    printErr: (line) => console.warn(line),
    showError: showError,
    quote: quote,
    onContextLost: contextLost,
    onContextRestored: contextRestored,
    onAbort: (what) => showError('the game stopped (' + what + ')'),
    onRankedGame: (game) => window.quintavoRanked.onRankedGame(game),
    onHost: (method) => window.quintavoRanked.onHost(method),
    offersBoards: () => window.quintavoRanked.offersBoards(),
    onRuntimeInitialized: () => {
      start();
    },
  };

  const script = document.createElement('script');
  script.src = window.quintavoLoading.script;
  script.onerror = () => showError('the game could not be loaded; check the connection and reload');
  document.body.appendChild(script);
})();
