// Sound in the browser: the audio context waits for the player's first touch, and every effect
// the game starts (each `sound` line of its trace) is a start in Web Audio.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

const FIXED = 'time=2024-03-01T10:30&dt=0.016666666666666666';

function countByFile(files) {
  const counts = {};
  for (const file of files) {
    counts[file] = (counts[file] || 0) + 1;
  }
  return counts;
}

test('sound', async (t) => {
  const server = await s.serve();
  t.after(() => server.close());

  await t.test('the audio context runs after the first touch', async (t2) => {
    const browser = await s.launch();
    t2.after(() => browser.close());
    const page = await s.openPage(browser);
    // This headless browser lets every page play sound; here it keeps new audio contexts
    // suspended, as browsers do until the player's first gesture.
    await page.evaluateOnNewDocument(() => {
      const Original = window.AudioContext;
      let touched = false;
      window.addEventListener('touchstart', () => { touched = true; }, true);
      window.AudioContext = function (...args) {
        const context = new Original(...args);
        context.suspend();
        const resume = context.resume.bind(context);
        context.resume = () => (touched ? resume() : Promise.reject(new Error('no gesture yet')));
        return context;
      };
    });
    await page.goto(server.base + '?scene=menu&trace=1&' + FIXED);
    await s.waitForEvent(page, "(e) => e.event === 'scene'");
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => window.quintavoAudio.state), 'suspended');
    // A touch on an empty part of the menu.
    await page.touchscreen.tap(270, 60);
    await page.waitForFunction(() => window.quintavoAudio.state === 'running', { timeout: 10000 });
    await page.close();
  });

  // This browser lets pages play sound without a gesture, so the game's first effects are
  // heard too.
  const playing = await s.launch(['--autoplay-policy=no-user-gesture-required']);
  t.after(() => playing.close());

  await t.test('each traced effect of a short game starts in Web Audio', async () => {
    const page = await s.openPage(playing);
    await page.goto(server.base + '?scene=game&autoplay=1&seed-bot=2&fast=1&frames=1500&trace=1&' + FIXED);
    await s.waitForDone(page);
    const traced = (await s.traceOf(page)).map((line) => JSON.parse(line))
      .filter((e) => e.event === 'sound').map((e) => e.file);
    assert.ok(traced.length > 20, 'the game starts effects: ' + traced.length);
    // Sounds decoded late start late; give them a moment.
    await page.waitForFunction((n) => window.quintavoAudio.starts.length >= n, { timeout: 10000 },
                               traced.length).catch(() => {});
    const heard = await page.evaluate(() => window.quintavoAudio.starts.slice());
    assert.deepEqual(countByFile(heard), countByFile(traced));
    assert.equal(await page.evaluate(() => window.quintavoAudio.state), 'running');
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test('nothing is heard while the page is hidden', async () => {
    const page = await s.openPage(playing);
    await page.goto(server.base + '?scene=game&trace=1&' + FIXED);
    await s.waitForEvent(page, "(e) => e.event === 'board'", 2);
    await page.waitForFunction(() => window.quintavoAudio.state === 'running', { timeout: 10000 });
    // Another tab in front hides this one, as switching apps does on a phone.
    const other = await page.browserContext().newPage();
    await other.bringToFront();
    await page.waitForFunction(() => window.quintavoAudio.state === 'suspended', { timeout: 10000 });
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    await page.bringToFront();
    await page.waitForFunction(() => window.quintavoAudio.state === 'running', { timeout: 10000 });
    // Back to a paused game, its music at the pause dialog's level.
    const events = (await s.traceOf(page)).map((line) => JSON.parse(line));
    const pauses = events.filter((e) => e.event === 'pause').map((e) => e.on);
    assert.deepEqual(pauses, [true]);
    const volumes = events.filter((e) => e.event === 'music' && e.action === 'volume').map((e) => e.volume);
    const dialogLevel = volumes[volumes.length - 1];
    assert.ok(dialogLevel > 0 && dialogLevel < 1, JSON.stringify(volumes));
    assert.equal(await page.evaluate(() => window.quintavoAudio.musicVolume), dialogLevel);
    assert.deepEqual(page.problems, []);
    await other.close();
    await page.close();
  });
});
