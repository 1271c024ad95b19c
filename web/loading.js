// The page's loading: the game's code and its resources, fetched with their progress on the
// loading screen, checked (size and SHA-256) and put into the game's file system. The resources
// come in stages (web/packs.txt): the splash's before the first frame, the menu's while the
// splash shows, the game's behind the menu. The build writes its file list below (stamp.py).
//
// A run whose frames are fixed (dt, frames, an input script, fast frames) or that opens on a
// game screen takes every stage before its first frame, so its frames and random draws never
// depend on when a file arrives; a run opening on the menu takes the menu's stage first.
//
// A download that fails, is cut short or arrives damaged says so in one line with a retry; the
// retry asks the network again, past any cache. Nothing here touches the stored progress.
(function () {
  'use strict';

  const BUILD = @BUILD@;
  const ASSETS = '/assets/';

  const screen = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const line = document.getElementById('loading-line');
  const retry = document.getElementById('loading-retry');

  function stagesBeforeFirstFrame() {
    const params = new URLSearchParams(location.search);
    const scene = params.get('scene');
    if (['dt', 'frames', 'input', 'fast'].some((name) => params.has(name)) ||
        (scene !== null && scene !== 'menu')) {
      return BUILD.packs.length;
    }
    return scene === 'menu' ? Math.min(2, BUILD.packs.length) : 1;
  }
  const first = stagesBeforeFirstFrame();

  // Bytes received so far of each download, for the bar.
  const received = new Map();
  let barItems = [BUILD.wasm, BUILD.logo, BUILD.script, ...BUILD.packs.slice(0, first)];

  function showProgress() {
    const total = barItems.reduce((sum, item) => sum + item.size, 0);
    const got = barItems.reduce((sum, item) => sum + (received.get(item) || 0), 0);
    const part = total > 0 ? Math.min(1, got / total) : 1;
    fill.style.transform = 'scaleX(' + part.toFixed(3) + ')';
    screen.setAttribute('aria-valuenow', String(Math.round(part * 100)));
  }

  function count(item, bytes) {
    received.set(item, (received.get(item) || 0) + bytes);
    showProgress();
  }

  // One failure at a time is on the screen (over the game, once it runs); every download that
  // failed waits for its retry.
  let retrying = null;
  let running = false;
  let waiting = false;
  function failed(text) {
    console.error('quintavo: ' + text);
    if (running) {
      screen.classList.add('waiting');
      screen.hidden = false;
    }
    line.textContent = "The game's files could not be loaded (" + text + '). Check the connection and try again.';
    retry.hidden = false;
    screen.classList.add('failed');
    if (retrying === null) {
      retrying = new Promise((resolve) => {
        retry.onclick = () => {
          retrying = null;
          line.textContent = '';
          retry.hidden = true;
          screen.classList.remove('failed');
          if (running && !waiting) {
            screen.classList.remove('waiting');
            screen.hidden = true;
          }
          resolve();
        };
      });
    }
    return retrying;
  }

  function kB(bytes) {
    return Math.round(bytes / 1024) + ' kB';
  }

  async function matches(bytes, sha256) {
    if (!window.crypto || !crypto.subtle) {
      return true;  // an insecure page has no digest; the size was checked
    }
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(hash, (b) => b.toString(16).padStart(2, '0')).join('') === sha256;
  }

  async function readAll(item, body) {
    const bytes = new Uint8Array(item.size);
    let got = 0;
    const take = (chunk) => {
      if (got + chunk.length > item.size) {
        throw new Error('longer than the ' + kB(item.size) + ' it should be');
      }
      bytes.set(chunk, got);
      got += chunk.length;
      count(item, chunk.length);
    };
    try {
      if (body.body && body.body.getReader) {
        const reader = body.body.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          if (done) {
            break;
          }
          take(value);
        }
      } else {
        take(new Uint8Array(await body.arrayBuffer()));
      }
      if (got !== item.size) {
        throw new Error('cut off after ' + kB(got) + ' of ' + kB(item.size));
      }
      return bytes;
    } finally {
      if (got !== item.size) {
        count(item, -got);
      }
    }
  }

  // The game's code is compiled while it comes (a second reader of the same stream); it is used
  // once its bytes have arrived whole and unchanged.
  function compileWhileLoading(response) {
    if (!WebAssembly.compileStreaming || !response.body || !response.body.tee) {
      return { body: response, compiled: null };
    }
    const [mine, theirs] = response.body.tee();
    const compiled = WebAssembly.compileStreaming(new Response(theirs, { headers: { 'Content-Type': 'application/wasm' } }));
    compiled.catch(() => {});  // a damaged download is said by its check; it is compiled again
    return { body: new Response(mine), compiled };
  }

  // The file's bytes, once they arrived whole and unchanged (with the compiled module when
  // `compile` is set).
  async function download(item, compile = false) {
    for (let attempt = 0; ; ++attempt) {
      try {
        let response;
        try {
          response = await fetch(item.url, attempt > 0 ? { cache: 'reload' } : {});
        } catch (error) {
          throw new Error('no connection');
        }
        if (!response.ok) {
          throw new Error('HTTP ' + response.status);
        }
        const reading = compile ? compileWhileLoading(response) : { body: response, compiled: null };
        const bytes = await readAll(item, reading.body);
        if (!(await matches(bytes, item.sha256))) {
          count(item, -item.size);
          throw new Error('damaged on the way');
        }
        if (compile) {
          const module = reading.compiled !== null ? await reading.compiled.catch(() => null) : null;
          return module !== null ? module : await WebAssembly.compile(bytes);
        }
        return bytes;
      } catch (error) {
        await failed(item.url + ': ' + error.message);
      }
    }
  }

  function install(FS, pack, bytes) {
    for (const [name, offset, size] of pack.files) {
      const path = ASSETS + name;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(offset, offset + size));
    }
  }

  const wasm = download(BUILD.wasm, true);
  const logo = download(BUILD.logo);
  const firstPacks = BUILD.packs.slice(0, first).map((pack) => download(pack));
  let FS = null;
  let stagesIn = 0;
  let whenComplete = null;
  const complete = new Promise((resolve) => {
    whenComplete = resolve;
  });

  // The later stages, one after the other behind the first frame.
  async function loadLater() {
    for (let stage = first; stage < BUILD.packs.length; ++stage) {
      const pack = BUILD.packs[stage];
      const bytes = await download(pack);
      install(FS, pack, bytes);
      for (const [name] of pack.files) {
        window.Module.qeArriving.delete(ASSETS + name);
      }
      stagesIn = stage + 1;
      window.Module.qeArrivedStages = stagesIn;
      if (waiting) {
        showProgress();
      }
    }
    whenComplete();
  }

  window.quintavoLoading = {
    script: BUILD.script.url,
    // Resolved once every stage is in (the service worker then caches the build).
    complete,

    hooks: {
      locateFile: (path) => (path === 'quintavo.wasm' ? BUILD.wasm.url : path),
      instantiateWasm: (imports, receive) => {
        wasm.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .then(() => {},
                (error) => failed(BUILD.wasm.url + ': ' + error.message).then(() => location.reload()));
        return {};
      },
      // The first frame is on the canvas: the loading screen goes in the same animation
      // frame, so nothing else shows in between.
      onFirstFrame: () => {
        running = true;
        screen.hidden = true;
      },
      // The game waits for a stage (a Play pressed before the game's files are there): the bar
      // shows what is left up to it, over the game.
      onResourceWait: (on, stage) => {
        waiting = on;
        if (on) {
          barItems = BUILD.packs.slice(first, stage + 1);
          showProgress();
        }
        screen.classList.toggle('waiting', on || retrying !== null);
        screen.hidden = !on && retrying === null;
      },
    },

    // Puts the first stages into the game's file system before it starts (the logo too), and
    // tells the game which files are still on their way; the others follow.
    install: async (fileSystem) => {
      FS = fileSystem;
      const packs = await Promise.all(firstPacks);
      BUILD.packs.slice(0, first).forEach((pack, i) => install(FS, pack, packs[i]));
      FS.writeFile(ASSETS + BUILD.logo.name, await logo);
      const arriving = new Map();
      for (const pack of BUILD.packs.slice(first)) {
        for (const [name, , , width, height] of pack.files) {
          arriving.set(ASSETS + name, width !== undefined ? [width, height] : null);
        }
      }
      stagesIn = first;
      window.Module.qeArriving = arriving;
      window.Module.qeArrivedStages = stagesIn;
      loadLater();
    },
  };
  showProgress();
})();
