// The web page's benchmark rows for scripts/bench.sh, one tab-separated line each (measure,
// result, target): the first drawn frame after navigation, an autoplayed game's frame times in
// headless Chromium, and the game's update per frame in WebAssembly against the native build.
// Measured, never asserted.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const s = require('./support.js');

const FIXED = 'time=2024-05-05T05:05&dt=0.016666666666666666';
const FRAMES = 6000;

function percentile(values, p) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

function row(measure, result, target) {
  console.log([measure, result, target].join('\t'));
}

async function firstFrame(browser, server) {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const page = await s.openPage(browser);
    await page.goto(server.base + '?scene=menu&' + FIXED);
    await page.waitForFunction(() => performance.getEntriesByName('quintavo-first-frame').length > 0,
                               { timeout: 60000 });
    times.push(await page.evaluate(() => performance.getEntriesByName('quintavo-first-frame')[0].startTime));
    await page.close();
  }
  row('web: navigation to the first drawn frame, headless Chromium, local server (median of 5)',
      percentile(times, 0.5).toFixed(0) + ' ms', '<= 1500 ms');
}

async function framesOf(browser, server, query) {
  const page = await s.openPage(browser);
  await page.goto(server.base + '?frame-times=1&' + FIXED + '&' + query);
  await s.waitForDone(page, 300000);
  const frames = await page.evaluate(() => window.quintavoFrames.slice());
  await page.close();
  return frames;
}

async function drawnGame(browser, server) {
  const frames = await framesOf(browser, server, 'scene=game&autoplay=1&seed-bot=3&frames=1800');
  const work = frames.slice(60).map((frame) => frame[0]);
  row('web: autoplayed game drawn every frame, 30 s, headless Chromium (software WebGL): frame work median / 99th percentile',
      percentile(work, 0.5).toFixed(2) + ' / ' + percentile(work, 0.99).toFixed(2) + ' ms', '99th <= 16.7 ms');
}

// The same fast game (nothing drawn but the last frame of each animation frame) in both builds:
// the mean update of the frames not drawn on the web, the mean interval between frame starts
// natively (every frame undrawn).
async function updateRatio(browser, server) {
  const frames = await framesOf(browser, server, 'scene=game&autoplay=1&seed-bot=3&fast=1&frames=' + FRAMES);
  const updates = frames.filter((frame) => !frame[1]).map((frame) => frame[0]);
  const web = updates.reduce((a, b) => a + b, 0) / updates.length;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quintavo-bench-'));
  const natives = [];
  for (let i = 0; i < 3; ++i) {
    const timesFile = path.join(dir, 'times-' + i + '.txt');
    spawnSync(s.DESKTOP, ['--headless', '--mute', '--fast', '--autoplay', '--seed-bot', '3', '--scene', 'game',
                          '--time', '2024-05-05T05:05', '--frames', String(FRAMES),
                          '--data-dir', path.join(dir, 'data-' + i), '--frame-times', timesFile]);
    const times = fs.readFileSync(timesFile, 'utf8').trim().split('\n').map(Number).slice(1);
    natives.push(times.reduce((a, b) => a + b, 0) / times.length);
  }
  fs.rmSync(dir, { recursive: true, force: true });
  const native = percentile(natives, 0.5);
  row('web: game update per frame, wasm in Chromium vs native (' + FRAMES + ' autoplayed frames, --fast, mean)',
      (web * 1000).toFixed(0) + ' us vs ' + (native * 1000).toFixed(0) + ' us (' + (web / native).toFixed(2) + 'x)',
      '<= 1.5x');
}

(async () => {
  const server = await s.serve();
  const browser = await s.launch();
  try {
    await firstFrame(browser, server);
    await drawnGame(browser, server);
    await updateRatio(browser, server);
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  row('web rows', 'not measured: ' + error.message.split('\n')[0], '');
});
