// What the page's tests share: a static server for the built page on 127.0.0.1, headless
// Chromium through puppeteer-core, and helpers to read the page's trace.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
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

// Serves DIST, plus extra files (name -> contents) the test adds; counts requests by path.
async function serve(extra = {}) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
    requests.push(name);
    let body = null;
    if (Object.prototype.hasOwnProperty.call(extra, name)) {
      body = Buffer.from(extra[name]);
    } else if (!name.includes('..')) {
      try {
        body = fs.readFileSync(path.join(DIST, name));
      } catch (e) {
        body = null;
      }
    }
    if (body === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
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

// A page that records its console errors and uncaught exceptions.
async function openPage(browser, viewport = PHONE) {
  const page = await browser.newPage();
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
  return page.evaluate(() => window.quintavoTrace.slice());
}

// Waits until a trace line matches; returns the parsed events so far.
async function waitForEvent(page, test, timeout = 60000) {
  const source = test.toString();
  await page.waitForFunction((code) => {
    const match = eval(code);  // eslint-disable-line no-eval
    return (window.quintavoTrace || []).some((line) => match(JSON.parse(line)));
  }, { timeout, polling: 50 }, source);
  return (await traceOf(page)).map((line) => JSON.parse(line));
}

module.exports = { ROOT, DIST, DESKTOP, PHONE, serve, launch, openPage, waitForDone, traceOf, waitForEvent };
