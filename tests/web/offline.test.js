// Offline play: after one visit the service worker has the game's files, and the page plays
// with the server gone and every network request failing.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

test('offline', async (t) => {
  const server = await s.serve();
  const browser = await s.launch();
  t.after(() => browser.close());
  const page = await s.openPage(browser);
  const query = '?scene=menu&frames=30&trace=1&time=2024-03-01T10:30';

  await page.goto(server.base + query);
  await s.waitForDone(page);
  // The worker has cached everything once it is active and controls the page.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  await s.waitForDone(page);
  // A fetch still on its way (the worker checking for a new build) is counted before the cut.
  await page.waitForNetworkIdle({ idleTime: 500, timeout: 20000 });

  const served = server.requests.length;
  await server.close();
  await page.setOfflineMode(true);
  await page.reload();
  await s.waitForDone(page);
  const trace = (await s.traceOf(page)).map((line) => JSON.parse(line));
  assert.ok(trace.some((e) => e.event === 'scene' && e.name === 'MenuGame'));
  assert.equal(server.requests.length, served, 'nothing reached the server');
  assert.deepEqual(page.problems.filter((problem) => !problem.includes('ERR_INTERNET_DISCONNECTED')), []);

  // The manifest makes the page installable on a phone's home screen.
  const manifest = JSON.parse(require('node:fs').readFileSync(require('node:path').join(s.DIST, 'manifest.webmanifest')));
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'));
  await page.close();
});
