// The page's load benchmark: how fast a phone on a mobile link gets from the address to the menu
// and to a game, and how smoothly a game is drawn at the phone's pixel density. Measured, never
// asserted; not part of the tests.
//
//   node tests/web/loadbench.js [--dist DIR] [--runs N] [--quick]
//
// For each phone size and link (the DevTools protocol's network and CPU throttling), a first
// visit in a fresh browser context and a repeat visit in the same context (the service worker's
// cache), each printing: bytes on the wire before the first frame, time to the first frame,
// time to the menu, time until Play starts a game (Play is tapped once the menu's buttons have
// come in, and again every half second until the game scene runs). Then, without throttling, frames per second
// in an autoplayed game drawn at each size. Times are from navigation; medians of N runs.
// --quick measures one size on the fast link once (a smoke run); --fps-only only the frames per
// second, at the three sizes and at lower densities of the middle one.
'use strict';

const s = require('./support.js');

const PHONES = [
  { name: '360x800@3', width: 360, height: 800, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: '412x915@2.625', width: 412, height: 915, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true },
  { name: '768x1024@2', width: 768, height: 1024, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
];
// With --fps-only, these too: what the machine draws at lower densities, for the cap's place.
const DENSITIES = [1.5, 1].map((ratio) => ({ ...PHONES[1], name: '412x915@' + ratio, deviceScaleFactor: ratio }));
// Throughputs in bytes a second, latency in ms; the CPU slowed as a mid-range phone's.
const LINKS = [
  { name: '9 Mbit/s 60 ms, CPU 4x', down: 9e6 / 8, up: 2e6 / 8, latency: 60, cpu: 4 },
  { name: '1.6 Mbit/s 150 ms, CPU 4x', down: 1.6e6 / 8, up: 0.75e6 / 8, latency: 150, cpu: 4 },
];
const FPS_SECONDS = 10;

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

// The middle value (of an even count, the mean of the two middle ones).
function median(values) {
  const sorted = values.filter((v) => v !== null && !Number.isNaN(v)).sort((a, b) => a - b);
  if (sorted.length === 0) {
    return null;
  }
  const half = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}

// Every byte the page and its service worker receive, with the protocol's time stamps (seconds).
const received = [];

function countBytes(session) {
  session.on('Network.loadingFinished', (event) => received.push([event.timestamp, event.encodedDataLength]));
}

// The link a page is on. The page's service worker fetches on its own (its first install runs
// while the page loads), so it gets the same throttling as soon as it starts.
let currentLink = null;

function throttleWorkers(browser) {
  browser.on('targetcreated', async (target) => {
    if (target.type() !== 'service_worker' || currentLink === null) {
      return;
    }
    const session = await target.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: false, latency: currentLink.latency, downloadThroughput: currentLink.down,
      uploadThroughput: currentLink.up,
    });
    countBytes(session);
  });
}

async function throttle(page, link) {
  currentLink = link;
  await page.emulateNetworkConditions({ download: link.down, upload: link.up, latency: link.latency });
  await page.emulateCPUThrottling(link.cpu);
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  countBytes(session);
  return session;
}

// Times (ms from navigation) the page reached: the first frame, the menu, the game scene. The
// trace's scene lines are watched in the page on every animation frame.
function watchScenes() {
  window.quintavoSeen = {};
  const look = () => {
    for (const line of window.quintavoTrace || []) {
      const match = /"event":"scene","name":"(\w+)"/.exec(line);
      if (match && !(match[1] in window.quintavoSeen)) {
        window.quintavoSeen[match[1]] = performance.now();
      }
    }
    const first = performance.getEntriesByName('quintavo-first-frame');
    if (first.length > 0 && !('firstFrame' in window.quintavoSeen)) {
      window.quintavoSeen.firstFrame = first[0].startTime;
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// The Play button's place on the page (design units 270, 350 from the bottom of a 540-wide
// design as tall as the page's shape makes it, letterboxed as the page does it).
function playButton(phone) {
  const height = Math.min(Math.max(540 * phone.height / phone.width, 720), 1170);
  const design = { width: 540, height };
  const centreY = height / 2;
  const g = (centreY - 360) * 77 / 120 + 236;
  const panelY = centreY - g + 60;
  const y = panelY + g - ((centreY - 360) * 46 / 120 + 144);
  return s.designToPage(270, y, design, phone);
}

async function visit(page, server, phone, link, session) {
  await page.evaluateOnNewDocument(watchScenes);
  received.length = 0;
  const sent = {};
  session.on('Network.requestWillBeSent', (event) => { sent.start = sent.start || event.timestamp; });
  await page.goto(server.base + '?trace=1', { waitUntil: 'domcontentloaded', timeout: 120000 });
  await page.waitForFunction(() => 'MenuGame' in window.quintavoSeen, { timeout: 120000, polling: 100 });
  // The button panel has slid into place 0.92 s after the menu came.
  await page.waitForFunction(() => performance.now() > window.quintavoSeen.MenuGame + 1000, { polling: 50 });
  const point = playButton(phone);
  const started = Date.now();
  while (Date.now() - started < 120000) {
    await page.touchscreen.tap(point.x, point.y);
    const seen = await page.waitForFunction(() => 'GameScene' in window.quintavoSeen, { timeout: 500, polling: 50 })
      .then(() => true, () => false);
    if (seen) {
      break;
    }
  }
  const seen = await page.evaluate(() => window.quintavoSeen);
  // The protocol's time stamps are seconds on a clock of its own: bytes are counted up to the
  // first frame's place on it, counted from the page's first request.
  const firstFrameAt = sent.start + (seen.firstFrame || 0) / 1000;
  const before = received.filter(([at]) => at <= firstFrameAt).reduce((sum, [, n]) => sum + n, 0);
  return { bytes: before, firstFrame: seen.firstFrame, menu: seen.MenuGame, play: seen.GameScene || null };
}

async function loadRows(browser, server, phones, links, runs) {
  for (const link of links) {
    for (const phone of phones) {
      const first = [];
      const repeat = [];
      for (let run = 0; run < runs; ++run) {
        const context = await browser.createBrowserContext();
        const page = await s.openPage(browser, phone, context);
        first.push(await visit(page, server, phone, link, await throttle(page, link)));
        // The repeat visit, once the service worker holds the build.
        await page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((done) => {
          const wait = () => (navigator.serviceWorker.controller ? done() : setTimeout(wait, 100));
          wait();
        })));
        await page.waitForNetworkIdle({ idleTime: 1000, timeout: 120000 }).catch(() => {});
        await page.close();
        const again = await s.openPage(browser, phone, context);
        repeat.push(await visit(again, server, phone, link, await throttle(again, link)));
        await again.close();
        await context.close();
      }
      for (const [kind, results] of [['first visit', first], ['repeat visit', repeat]]) {
        const m = (key) => median(results.map((r) => r[key]));
        console.log([link.name, phone.name, kind,
          (m('bytes') / 1e6).toFixed(2) + ' MB', (m('firstFrame') / 1000).toFixed(2) + ' s',
          (m('menu') / 1000).toFixed(2) + ' s', m('play') === null ? '-' : (m('play') / 1000).toFixed(2) + ' s',
        ].join('\t'));
      }
    }
  }
}

// Frames drawn per second in an autoplayed game on the wall clock, the median of its seconds
// after the first two; with the canvas's drawing-buffer size the page chose.
async function fpsRow(browser, server, phone) {
  const page = await s.openPage(browser, phone);
  await page.goto(server.base + '?scene=game&autoplay=1&frame-times=1');
  await page.waitForFunction(() => window.quintavoFrames && window.quintavoFrames.length > 0, { timeout: 120000 });
  const counts = await page.evaluate((seconds) => new Promise((done) => {
    const per = [];
    let last = window.quintavoFrames.filter((f) => f[1]).length;
    const tick = () => {
      const now = window.quintavoFrames.filter((f) => f[1]).length;
      per.push(now - last);
      last = now;
      if (per.length < seconds + 2) {
        setTimeout(tick, 1000);
      } else {
        done(per.slice(2));
      }
    };
    setTimeout(tick, 1000);
  }), FPS_SECONDS);
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  await page.close();
  console.log(['no throttling', phone.name, 'autoplayed game, drawn',
    'median ' + median(counts) + ' fps (min ' + Math.min(...counts) + ')',
    'canvas ' + canvas[0] + 'x' + canvas[1] + ' = ' + (canvas[0] * canvas[1] / 1e6).toFixed(2) + ' Mpx'].join('\t'));
}

(async () => {
  const quick = process.argv.includes('--quick');
  const runs = Number(option('--runs', quick ? '1' : '3'));
  const dist = option('--dist', s.DIST);
  const server = await s.serve({}, dist);
  const browser = await s.launch(['--autoplay-policy=no-user-gesture-required']);
  throttleWorkers(browser);
  try {
    // A browser's very first page also pays for starting its GPU process: one page opened and
    // closed first keeps that out of the first row.
    const warm = await s.openPage(browser);
    await warm.goto(server.base + '?scene=menu&frames=5');
    await s.waitForDone(warm);
    await warm.close();
    if (!process.argv.includes('--fps-only')) {
      console.log(['link', 'phone', 'visit', 'bytes before first frame', 'first frame', 'menu', 'Play starts a game'].join('\t'));
      await loadRows(browser, server, quick ? [PHONES[1]] : PHONES, quick ? [LINKS[0]] : LINKS, runs);
    }
    for (const phone of quick ? [PHONES[1]] : PHONES.concat(process.argv.includes('--fps-only') ? DENSITIES : [])) {
      await fpsRow(browser, server, phone);
    }
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error('loadbench: ' + error.stack);
  process.exitCode = 1;
});
