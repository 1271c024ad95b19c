// What the page's tests share: a static server for the built page on 127.0.0.1, headless
// Chromium through puppeteer-core, and helpers to read the page's trace.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const stream = require('node:stream');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '../..');
const DIST = process.env.QUINTAVO_WEB_DIST || path.join(ROOT, 'build-web/dist');
const DESKTOP = process.env.QUINTAVO_EXE || path.join(ROOT, 'build/quintavo');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain',
};

// Whether a file's name carries its contents' hash (name.0123456789abcdef.ext): such a file never
// changes, so a browser may keep it for a year; anything else is checked again on each use.
function isHashed(name) {
  return /\.[0-9a-f]{16}\.[a-z]+$/.test(name);
}

// The compressed copy the build wrote beside a file (.br, else .gz) that the browser takes.
function encodedCopy(file, accepted) {
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (accepted.includes(encoding) && fs.existsSync(file + suffix)) {
      return { encoding, body: fs.readFileSync(file + suffix) };
    }
  }
  return null;
}

// Serves DIST as a static server should serve the page: each file with its type, its .br or .gz
// copy with Content-Encoding when the browser takes it, hashed files cached for a year. Extra
// files (name -> contents, null for one that is missing, or a function giving a promise of
// either, to hold a file back, or a readable stream for a body that never ends) are the test's; requests are counted by path.
async function serve(extra = {}, dist = DIST) {
  const requests = [];
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
    requests.push(name);
    let body = null;
    let encoding = null;
    if (Object.prototype.hasOwnProperty.call(extra, name)) {
      const given = typeof extra[name] === 'function' ? await extra[name]() : extra[name];
      if (given instanceof stream.Readable) {  // a body that streams, perhaps without end
        response.writeHead(200, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-cache' });
        response.on('close', () => given.destroy());
        given.pipe(response);
        return;
      }
      body = given === null ? null : Buffer.from(given);  // null: a missing file
    } else if (!name.includes('..')) {
      const file = path.join(dist, name);
      try {
        const copy = encodedCopy(file, String(request.headers['accept-encoding'] || ''));
        body = copy !== null ? copy.body : fs.readFileSync(file);
        encoding = copy !== null ? copy.encoding : null;
      } catch (e) {
        body = null;
      }
    }
    if (body === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
      'Cache-Control': isHashed(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'Vary': 'Accept-Encoding',
    };
    if (encoding !== null) {
      headers['Content-Encoding'] = encoding;
    }
    response.writeHead(200, headers);
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  return { base, requests, close: () => new Promise((resolve) => server.close(resolve)) };
}

async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quintavo-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--user-data-dir=' + profile, ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, pipe: true });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

const PHONE = { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true };

// A page that records its console errors and uncaught exceptions, in a browser context of its
// own (its own storage and service workers, as a new visitor's) unless one is given.
async function openPage(browser, viewport = PHONE, context = null) {
  const owner = context || await browser.createBrowserContext();
  const page = await owner.newPage();
  if (context === null) {
    const close = page.close.bind(page);
    page.close = async () => {
      await close();
      await owner.close();
    };
  }
  await page.setViewport(viewport);
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') {
      page.problems.push('console: ' + message.text());
    }
  });
  page.on('pageerror', (error) => page.problems.push('exception: ' + error.message));
  return page;
}

async function waitForDone(page, timeout = 120000) {
  await page.waitForFunction(() => document.title.endsWith(' - done'), { timeout, polling: 100 });
}

async function traceOf(page) {
  return page.evaluate(() => (window.quintavoTrace || []).slice());
}

// Waits until `count` trace lines match (a predicate given as source text, run in the page);
// returns the parsed events so far.
async function waitForEvent(page, test, count = 1, timeout = 60000) {
  await page.waitForFunction((code, wanted) => {
    const match = eval(code);  // eslint-disable-line no-eval
    return (window.quintavoTrace || []).filter((line) => match(JSON.parse(line))).length >= wanted;
  }, { timeout, polling: 50 }, test, count);
  return (await traceOf(page)).map((line) => JSON.parse(line));
}

// The name of a file of the build matching a pattern (hashed names change with every build).
function distFile(pattern) {
  const name = fs.readdirSync(DIST).find((file) => pattern.test(file));
  if (name === undefined) {
    throw new Error('no file of the build matches ' + pattern);
  }
  return name;
}

module.exports = { ROOT, DIST, DESKTOP, PHONE, distFile, serve, launch, openPage, waitForDone, traceOf, waitForEvent };

const { spawnSync } = require('node:child_process');

// Runs the desktop build headless with a fresh data folder; returns its trace lines.
function runDesktop(args) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'quintavo-desktop-'));
  const result = spawnSync(DESKTOP, ['--headless', '--data-dir', data, '--trace', '-', ...args],
                           { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  fs.rmSync(data, { recursive: true, force: true });
  if (result.status !== 0) {
    throw new Error('desktop run failed (' + result.status + '): ' + result.stderr);
  }
  return result.stdout.split('\n').filter((line) => line.startsWith('{'));
}

// Compares two PNGs (buffers) of one size in the page: the share of pixels whose channels
// differ by more than `tolerance`, and the mean difference over all channels; pixels inside the
// `ignored` rectangles ({x, y, width, height}) are left out.
async function compareImages(page, a, b, tolerance = 40, ignored = []) {
  return page.evaluate(async (first, second, limit, skip) => {
    const load = async (base64) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const x = await load(first);
    const y = await load(second);
    if (x.width !== y.width || x.height !== y.height) {
      return { sizes: [x.width, x.height, y.width, y.height] };
    }
    let differing = 0;
    let total = 0;
    let pixels = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      const px = (i / 4) % x.width;
      const py = Math.floor(i / 4 / x.width);
      if (skip.some((r) => px >= r.x && px < r.x + r.width && py >= r.y && py < r.y + r.height)) {
        continue;
      }
      ++pixels;
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(x.data[i + c] - y.data[i + c]);
        total += d;
        worst = Math.max(worst, d);
      }
      if (worst > limit) {
        ++differing;
      }
    }
    return { differing: differing / pixels, mean: total / (pixels * 3) };
  }, a.toString('base64'), b.toString('base64'), tolerance, ignored);
}

// Design units (origin bottom-left) to CSS pixels of a page whose design fills a viewport of
// the design's shape at one design unit per CSS pixel, letterboxed into `viewport`.
function designToPage(x, y, design, viewport) {
  const scale = Math.min(viewport.width / design.width, viewport.height / design.height);
  const left = (viewport.width - design.width * scale) / 2;
  const top = (viewport.height - design.height * scale) / 2;
  return { x: left + x * scale, y: top + (design.height - y) * scale };
}

// The board's cells in design units on a 540 × 960 design: 7 × 7, 69 apart, centred on
// (270, 410); id = row × 7 + column, row 0 at the bottom.
function cellCentre(id) {
  return { x: 270 + ((id % 7) - 3) * 69, y: 410 + (Math.floor(id / 7) - 3) * 69 };
}

// A chain of three cells of one type, each next to the last (sideways or up and down).
function findChain(types) {
  for (let start = 0; start < 49; ++start) {
    const next = (id, seen) => {
      const col = id % 7;
      return [id - 7, id + 7, col > 0 ? id - 1 : -1, col < 6 ? id + 1 : -1]
        .filter((n) => n >= 0 && n < 49 && !seen.includes(n) && types[n] === types[start]);
    };
    for (const second of next(start, [start])) {
      const third = next(second, [start, second]);
      if (third.length > 0) {
        return [start, second, third[0]];
      }
    }
  }
  return null;
}

// Screens take touches once they have come in: a tap is repeated until its event is traced.
async function tapUntil(page, point, test) {
  for (let attempt = 0; attempt < 10; ++attempt) {
    await page.touchscreen.tap(point.x, point.y);
    try {
      return await waitForEvent(page, test, 1, 1500);
    } catch (e) {
      // not yet
    }
  }
  throw new Error('nothing traced for ' + test + ' after tapping at ' + JSON.stringify(point));
}

Object.assign(module.exports, { tapUntil, runDesktop, compareImages, designToPage, cellCentre, findChain });
