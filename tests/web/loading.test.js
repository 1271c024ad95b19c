// The page's loading: the build's compressed copies, the loading screen and its hand-over, a
// failed download said in one line with a retry, and a Play pressed before the game's files are
// there waiting for them.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const s = require('./support.js');

test('the build', async (t) => {
  await t.test('compressed copies hold the same bytes as their files', () => {
    for (const pattern of [/^quintavo\.[0-9a-f]{16}\.wasm$/, /^quintavo\.[0-9a-f]{16}\.js$/,
                           /^quintavo-splash\.[0-9a-f]{16}\.pack$/, /^loading\.js$/, /^index\.html$/]) {
      const name = s.distFile(pattern);
      const plain = fs.readFileSync(path.join(s.DIST, name));
      assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(s.DIST, name + '.gz'))).equals(plain), name + '.gz');
      if (fs.existsSync(path.join(s.DIST, name + '.br'))) {
        assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(s.DIST, name + '.br'))).equals(plain), name + '.br');
      }
    }
  });

  await t.test('no sound goes to the page as WAV or Ogg', () => {
    const loading = fs.readFileSync(path.join(s.DIST, 'loading.js'), 'utf8');
    assert.ok(loading.includes('"enter_to_super.mp3"'));
    assert.ok(!/\.(wav|ogg)"/.test(loading), 'a .wav or .ogg is in a pack');
  });
});

test('loading', async (t) => {
  const browser = await s.launch();
  t.after(() => browser.close());
  const splash = s.distFile(/^quintavo-splash\.[0-9a-f]{16}\.pack$/);
  const game = s.distFile(/^quintavo-game\.[0-9a-f]{16}\.pack$/);
  const whole = fs.readFileSync(path.join(s.DIST, splash));
  const damaged = Buffer.from(whole);
  damaged[damaged.length >> 1] ^= 0xff;

  // Each bad download is said in one line; the retry asks again and the game starts, with the
  // progress stored before left as it was.
  const cases = [
    { name: 'missing', bytes: null, said: /HTTP 404/ },
    { name: 'cut half way', bytes: whole.subarray(0, whole.length >> 1), said: /cut off after/ },
    { name: 'damaged', bytes: damaged, said: /damaged/ },
  ];
  for (const bad of cases) {
    await t.test('a splash pack ' + bad.name + ' is said with a retry', async () => {
      const files = {};
      const server = await s.serve(files);
      const context = await browser.createBrowserContext();
      const page = await s.openPage(browser, s.PHONE, context);
      await page.setBypassServiceWorker(true);  // every file from the server
      await page.setCacheEnabled(false);
      await page.goto(server.base + '?scene=menu&frames=20&trace=1&time=2024-03-01T10:30');
      await s.waitForDone(page);
      // Leaving the page stores its replay; what is stored then must stay as it is.
      await page.goto(server.base + 'manifest.webmanifest');
      const stored = await page.evaluate(() => JSON.stringify(Object.entries(localStorage).sort()));
      assert.match(stored, /replay-0/);

      files[splash] = bad.bytes;
      await page.goto(server.base + '?scene=menu&frames=20&trace=1&time=2024-03-01T10:30');
      await page.waitForFunction(() => !document.getElementById('loading-retry').hidden, { timeout: 30000 });
      const line = await page.$eval('#loading-line', (element) => element.textContent);
      assert.match(line, /could not be loaded/);
      assert.match(line, bad.said);
      assert.deepEqual(await s.traceOf(page), []);
      assert.equal(await page.evaluate(() => JSON.stringify(Object.entries(localStorage).sort())), stored);

      delete files[splash];
      await page.click('#loading-retry');
      await s.waitForDone(page);
      assert.ok((await s.traceOf(page)).some((l) => l.includes('"MenuGame"')));
      assert.ok(await page.$eval('#loading', (element) => element.hidden));
      await page.close();
      await context.close();
      await server.close();
    });
  }

  await t.test('a damaged copy in the offline cache is said, and the retry fetches it anew', async () => {
    const server = await s.serve();
    const page = await s.openPage(browser);
    await page.goto(server.base + '?scene=menu&frames=20&trace=1&time=2024-03-01T10:30');
    await s.waitForDone(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const replaced = await page.evaluate(async (name, bytes) => {
      let count = 0;
      for (const key of await caches.keys()) {
        const cache = await caches.open(key);
        if (await cache.match(name)) {
          await cache.put(name, new Response(new Uint8Array(bytes)));
          ++count;
        }
      }
      return count;
    }, splash, Array.from(damaged));
    assert.equal(replaced, 1);
    await page.reload();
    await page.waitForFunction(() => !document.getElementById('loading-retry').hidden, { timeout: 30000 });
    assert.match(await page.$eval('#loading-line', (element) => element.textContent), /damaged/);
    await page.click('#loading-retry');
    await s.waitForDone(page);
    assert.ok((await s.traceOf(page)).some((l) => l.includes('"MenuGame"')));
    await page.close();
    await server.close();
  });

  await t.test('the game pack cut short behind the menu is said over it; its retry lets Play start', async () => {
    const bytes = fs.readFileSync(path.join(s.DIST, game));
    const files = { [game]: bytes.subarray(0, 100000) };
    const server = await s.serve(files);
    const page = await s.openPage(browser);
    await page.goto(server.base + '?trace=1');
    await s.waitForEvent(page, '(e) => e.event === "scene" && e.name === "MenuGame"');
    await page.waitForFunction(() => !document.getElementById('loading-retry').hidden, { timeout: 30000 });
    assert.match(await page.$eval('#loading-line', (element) => element.textContent), /cut off after/);
    await new Promise((resolve) => setTimeout(resolve, 1200));
    await page.touchscreen.tap(270, 960 - 350);  // Play: it waits
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.ok(!(await s.traceOf(page)).some((l) => l.includes('"GameScene"')), 'no game on half its files');

    files[game] = bytes;
    await page.click('#loading-retry');
    await s.waitForEvent(page, '(e) => e.event === "board"', 1, 60000);
    await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 10000 });
    await page.close();
    await server.close();
  });

  await t.test('Play pressed before the game pack is there waits, then starts a whole game', async () => {
    let release = null;
    const held = new Promise((resolve) => {
      release = resolve;
    });
    const server = await s.serve({ [game]: () => held.then(() => fs.readFileSync(path.join(s.DIST, game))) });
    const page = await s.openPage(browser);
    await page.goto(server.base + '?trace=1');
    await s.waitForEvent(page, '(e) => e.event === "scene" && e.name === "MenuGame"');
    assert.ok(await page.$eval('#loading', (element) => element.hidden), 'the menu shows no loading screen');
    // Play (270, 350 on the 540 × 960 design) once the buttons have come in.
    await new Promise((resolve) => setTimeout(resolve, 1200));
    await page.touchscreen.tap(270, 960 - 350);
    await page.waitForFunction(() => document.getElementById('loading').classList.contains('waiting') &&
                               !document.getElementById('loading').hidden, { timeout: 10000 });
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.ok(!(await s.traceOf(page)).some((l) => l.includes('"GameScene"')), 'no game before its files');

    release();
    const events = await s.waitForEvent(page, '(e) => e.event === "board"', 1, 60000);
    assert.ok(events.some((e) => e.event === 'scene' && e.name === 'GameScene'));
    assert.equal(events.find((e) => e.event === 'board').types.length, 49);
    await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 10000 });
    assert.deepEqual(page.problems, []);
    await page.close();
    await server.close();
  });
});
