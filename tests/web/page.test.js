// The page as it opens: no errors, the menu drawn as the desktop draws it, and bad input
// answered with one readable line.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const stream = require('node:stream');
const s = require('./support.js');

const TIME = 'time=2024-03-01T10:30';

test('the page', async (t) => {
  // A link to a script that never ends: the page reads one byte past the longest text a run
  // records and the game refuses it by its line.
  const endless = () => new stream.Readable({ read() { this.push(Buffer.alloc(65536, '0 key 6\n')); } });
  const server = await s.serve({ 'broken.txt': '5 began 0 10\n', 'ok.txt': '3 key 6\n', 'endless.txt': endless });
  const browser = await s.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('opens with no error and draws as the desktop does', async () => {
    const fs = require('node:fs');
    const path = require('node:path');
    // The menu, and the tutorial's first step with its caption in the game's TrueType font. The
    // menu's row of host buttons is left out: the page's host can share the game, the
    // desktop's cannot, so the page shows one button more there.
    const hostButtons = { x: 0, y: 685, width: 540, height: 95 };
    for (const [scene, frames, ignored] of [['menu', 61, [hostButtons]], ['tutorial', 400, []]]) {
      const page = await s.openPage(browser);
      await page.goto(server.base + '?scene=' + scene + '&frames=' + frames +
                      '&dt=0.016666666666666666&trace=1&' + TIME);
      await s.waitForDone(page);
      const web = await page.screenshot({ type: 'png' });
      const shot = path.join(require('node:os').tmpdir(), 'quintavo-' + scene + '-' + process.pid + '.png');
      s.runDesktop(['--scene', scene, '--frames', String(frames), '--time', '2024-03-01T10:30',
                    '--screenshot', (frames - 1) + ':' + shot]);
      const desktop = fs.readFileSync(shot);
      fs.rmSync(shot);
      const difference = await s.compareImages(page, web, desktop, 40, ignored);
      // Text and edges may differ by their anti-aliasing; anything misplaced shows as a large
      // share of differing pixels.
      assert.ok(difference.differing < 0.02, scene + ' ' + JSON.stringify(difference));
      assert.ok(difference.mean < 3, scene + ' ' + JSON.stringify(difference));
      assert.deepEqual(page.problems, []);
      await page.close();
    }
  });

  await t.test('bad input shows one line and runs nothing', async () => {
    const cases = [
      ['dt=abc', "--dt: expected seconds per frame, more than 0 and at most 1, got 'abc'"],
      ['frames=-3', "--frames: expected a whole number of frames (0 or more), got '-3'"],
      ['scene=nowhere', "--scene: expected menu, game, tutorial or end:SCORE:BEST (scores from 0 to 10000000), got 'nowhere'"],
      // A link may not hand the end screen a score no game can reach.
      ['scene=end:-2147483648:0&frames=400', "got 'end:-2147483648:0'"],
      ['scene=end:2147483647:0', "got 'end:2147483647:0'"],
      // Outside text is shown with its reordering marks escaped.
      ['scene=%E2%80%AEemag', "got '\\u202eemag'"],
      ['mute=yes', "mute: expected 1 or 0, got 'yes'"],
      ['input=missing.txt', "input: cannot fetch 'missing.txt' (HTTP 404)"],
      ['input=broken.txt', 'input/broken.txt:1:'],
      ['input=endless.txt', 'the text goes on past 33554432 bytes'],
      // Outside text is quoted with what could break the line or turn it around escaped: a
      // right-to-left override, a line feed.
      ['mute=%E2%80%AE1', "mute: expected 1 or 0, got '\\u202e1'"],
      ['mute=1%0A2', "mute: expected 1 or 0, got '1\\x0a2'"],
      ['scene=%E2%80%AEemag', "got '\\u202eemag'"],
    ];
    for (const [query, expected] of cases) {
      const page = await s.openPage(browser);
      await page.goto(server.base + '?trace=1&' + query);
      await page.waitForFunction(() => document.getElementById('message').textContent.length > 0 &&
                                       document.getElementById('message').textContent !== 'Loading…',
                                 { timeout: 30000 });
      const shown = await page.$eval('#message', (element) => element.textContent);
      assert.ok(shown.includes(expected), query + ' -> ' + shown);
      assert.ok(!shown.includes('\n'), 'one line: ' + shown);
      assert.ok(!/[\u202a-\u202e\u2066-\u2069]/.test(shown), 'nothing turns the line around: ' + shown);
      // The message is the page's one error (beside the browser's own note of a 404); the game
      // never started.
      const ours = page.problems.filter((problem) => !problem.includes('Failed to load resource'));
      assert.deepEqual(ours, ['console: quintavo: ' + shown]);
      assert.deepEqual(await s.traceOf(page), []);
      await page.close();
    }
  });

  await t.test('a browser without WebGL gets a readable message', async () => {
    const page = await s.openPage(browser);
    const said = [];
    page.on('console', (message) => {
      if (message.text().includes('WebGL')) {
        said.push(message.text());
      }
    });
    await page.evaluateOnNewDocument(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : original.call(this, kind, ...rest);
      };
    });
    await page.goto(server.base + '?scene=menu&trace=1');
    await page.waitForFunction(() => /WebGL/.test(document.getElementById('message').textContent),
                               { timeout: 30000 });
    assert.deepEqual(await s.traceOf(page), []);
    assert.ok(page.problems.every((problem) => problem.includes('WebGL')), page.problems.join('; '));
    // Said once, on the page and on the console.
    assert.equal(said.length, 1, said.join('; '));
    await page.close();
  });

  await t.test('the replay download is shown only to whoever asks for it', async () => {
    const desktop = { width: 1280, height: 800, deviceScaleFactor: 1, hasTouch: false, isMobile: false };
    const sideways = { width: 960, height: 540, deviceScaleFactor: 1, hasTouch: true, isMobile: true };
    for (const [viewport, query, shown] of [[desktop, '', false], [sideways, '', false], [desktop, '&replays=1', true]]) {
      const page = await s.openPage(browser, viewport);
      await page.goto(server.base + '?scene=menu&trace=1&frames=30&' + TIME + query);
      await s.waitForDone(page);
      const state = await page.evaluate(() => {
        const control = document.getElementById('replay');
        return { seen: !control.hidden && getComputedStyle(control).display !== 'none',
                 download: typeof window.quintavoDownloadReplay };
      });
      assert.deepEqual(state, { seen: shown, download: 'function' }, JSON.stringify(viewport) + query);
      assert.deepEqual(page.problems, []);
      await page.close();
    }
  });

  await t.test('a game file missing on the server is said on the page', async () => {
    const broken = await s.serve({ [s.distFile(/^quintavo\.[0-9a-f]{16}\.wasm$/)]: null });
    const page = await s.openPage(browser);
    await page.goto(broken.base + '?scene=menu&trace=1');
    await page.waitForFunction(() => /could not be loaded/.test(document.getElementById('loading-line').textContent),
                               { timeout: 30000 });
    assert.deepEqual(await s.traceOf(page), []);
    await page.close();
    await broken.close();
  });
});
