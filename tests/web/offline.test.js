// Offline play: after one visit the service worker has the game's files, and the page plays
// with the server gone and every network request failing. The page can be installed.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

test('offline', async (t) => {
  const server = await s.serve();
  const browser = await s.launch();
  t.after(() => browser.close());
  // The browser's own profile, not a private one: only there can a page be installed.
  const page = await s.openPage(browser, s.PHONE, browser.defaultBrowserContext());
  const query = '?scene=menu&frames=30&trace=1&time=2024-03-01T10:30';

  await t.test('the page can be installed on a home screen', async () => {
    await page.goto(server.base + query);
    await s.waitForDone(page);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    // A stable id, and icons for every launcher: 192 and 512 pixels, plain and maskable, each
    // a picture of the size it claims.
    const { id, icons } = JSON.parse(manifest.data);
    assert.equal(typeof id, 'string');
    for (const purpose of ['any', 'maskable']) {
      for (const size of ['192x192', '512x512']) {
        assert.ok(icons.some((icon) => icon.sizes === size && icon.purpose === purpose), purpose + ' ' + size);
      }
    }
    const sizes = await page.evaluate(async (sources) => Promise.all(sources.map(async (source) => {
      const image = new Image();
      image.src = source;
      await image.decode();
      return image.naturalWidth + 'x' + image.naturalHeight;
    })), icons.map((icon) => icon.src));
    assert.deepEqual(sizes, icons.map((icon) => icon.sizes));
    await cdp.detach();
  });

  await t.test('after one visit the page plays with the network gone', async () => {
    // The worker has cached everything once it is active and controls the page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    await s.waitForDone(page);

    // The server is gone and the browser refuses every request: whatever the page asks for
    // (its files, the worker's check for a new build) fails, so what plays came from the cache.
    await server.close();
    await page.setOfflineMode(true);
    page.problems.length = 0;
    await page.reload();
    await s.waitForDone(page);
    const trace = (await s.traceOf(page)).map((line) => JSON.parse(line));
    assert.ok(trace.some((e) => e.event === 'scene' && e.name === 'MenuGame'));
    assert.equal(await page.evaluate(() => document.getElementById('message').textContent), '');
    assert.deepEqual(page.problems.filter((problem) => !problem.includes('ERR_INTERNET_DISCONNECTED')), []);
  });
});
