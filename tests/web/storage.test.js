// Progress kept by the browser: best score, level and switches survive reloads, and a reload in
// the middle of a stream of settings writes leaves settings the game reads back whole.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

const FIXED = 'time=2024-07-11T08:05&dt=0.016666666666666666';
const DESIGN = { width: 540, height: 960 };
// The menu's sound switch, bottom left, in design units.
const SOUND_SWITCH = { x: 45, y: 47 };
const SETTINGS_KEY = 'quintavo:/data/settings.txt';
const SETTINGS_LINE = /^[A-Z_]+ (int -?\d+|bool (true|false))$/;

async function visit(page, query) {
  await page.goto(page.base + '?trace=1&' + FIXED + '&' + query);
}

async function playedGame(page, seed) {
  await visit(page, 'scene=game&autoplay=1&fast=1&frames=7000&seed-bot=' + seed);
  await s.waitForDone(page);
  return (await s.traceOf(page)).map((line) => JSON.parse(line));
}

function settingValues(events, key) {
  return events.filter((e) => e.event === 'setting' && e.key === key).map((e) => e.value);
}

test('progress in the browser', async (t) => {
  const server = await s.serve();
  const browser = await s.launch();
  const context = await browser.createBrowserContext();
  const page = await s.openPage(browser, s.PHONE, context);
  page.base = server.base;
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('best score, level and switches survive reloads', async () => {
    const first = await playedGame(page, 3);
    const end = first.find((e) => e.event === 'end');
    const level = settingValues(first, 'LEVEL_KEY');
    assert.ok(end && level.length === 1, 'the first game ends and levels up');

    await visit(page, 'scene=menu');
    const switched = await s.tapUntil(page, s.designToPage(SOUND_SWITCH.x, SOUND_SWITCH.y, DESIGN, s.PHONE),
                                      "(e) => e.event === 'setting' && e.key === 'SOUND_STATE_KEY'");
    assert.deepEqual(settingValues(switched, 'SOUND_STATE_KEY'), [false]);

    const second = await playedGame(page, 5);
    // The stored best is what the new game has to beat, the level goes on from the stored one,
    // and the sound stays off.
    const bests = settingValues(second, 'HIGH_SCORE_KEY');
    assert.ok(bests.every((best) => best > end.best), 'every new best beats ' + end.best);
    assert.ok(second.find((e) => e.event === 'end').best >= end.best);
    assert.deepEqual(settingValues(second, 'LEVEL_KEY'), [level[0] + 1]);
    assert.equal(second.filter((e) => e.event === 'sound').length, 0);
    assert.deepEqual(page.problems, []);
  });

  await t.test('an end screen started by a link leaves the stored progress alone', async () => {
    const stored = () => page.evaluate(() => [localStorage.getItem('quintavo:/data/settings.txt'),
                                              localStorage.getItem('quintavo:/data/scores.txt')]);
    const before = await stored();
    assert.ok(before[0] !== null, 'the games before stored their progress');
    await visit(page, 'scene=end:9000000:9000000&fast=1&frames=300');
    await s.waitForDone(page);
    const events = (await s.traceOf(page)).map((line) => JSON.parse(line));
    // The end screen added the score as after a game, on a throw-away copy.
    assert.ok(settingValues(events, 'EXP_KEY').length === 1, 'the end screen added its score');
    assert.deepEqual(await stored(), before);
    assert.deepEqual(page.problems, []);
  });

  await t.test('a reload during a stream of writes leaves whole settings', async () => {
    // A new visitor: every chain of a first game sets a new best, so the game writes its
    // settings on every chain.
    const fresh = await s.openPage(browser);
    fresh.base = server.base;
    let best = 0;
    for (let i = 0; i < 12; ++i) {
      await visit(fresh, 'scene=game&autoplay=1&fast=1&seed-bot=' + (20 + i));
      // Once the first write of this run is in, the reload comes at a different moment each time.
      await s.waitForEvent(fresh, "(e) => e.event === 'setting'");
      await new Promise((resolve) => setTimeout(resolve, 37 * i));
      await fresh.reload();
      const stored = await fresh.evaluate((key) => localStorage.getItem(key), SETTINGS_KEY);
      const lines = stored.trim().split('\n');
      assert.equal(lines[0], '# Quintavo settings, version 1');
      for (const line of lines.slice(1)) {
        assert.match(line, SETTINGS_LINE);
      }
      const storedBest = Number(/HIGH_SCORE_KEY int (\d+)/.exec(stored)[1]);
      assert.ok(storedBest >= best, 'the best never goes down');
      best = storedBest;
    }
    // The game reads them back as they are: nothing set aside.
    await visit(fresh, 'scene=menu&frames=10');
    await s.waitForDone(fresh);
    const keys = await fresh.evaluate(() => Object.keys(localStorage));
    assert.deepEqual(keys.filter((key) => key.includes('corrupt')), []);
    assert.deepEqual(fresh.problems, []);
    await fresh.close();
  });

  await t.test('a stored key that cannot be restored costs no other', async () => {
    // Keys a damaged or other build may have left beside the settings: a folder's name, a path
    // under the settings file (which would make it a folder), a path out of the data folder and
    // one outside it. The browser lists keys in an order of its own, so some come first.
    const strays = ['quintavo:/data/.', 'quintavo:/data/settings.txt/x', 'quintavo:/data/../escape',
                    'quintavo:/elsewhere.txt'];
    const damaged = await s.openPage(browser);
    damaged.base = server.base;
    const warnings = [];
    damaged.on('console', (message) => {
      if (['warn', 'warning'].includes(message.type()) && message.text().includes('stored entry')) {
        warnings.push(message.text());
      }
    });
    await visit(damaged, 'scene=menu&frames=1');
    await s.waitForDone(damaged);
    await damaged.evaluate((key, others) => {
      localStorage.clear();
      localStorage.setItem(others[0], 'x');
      localStorage.setItem(key, '# Quintavo settings, version 1\nHIGH_SCORE_KEY int 12345\nLEVEL_KEY int 4\n');
      for (const other of others.slice(1)) {
        localStorage.setItem(other, 'x');
      }
    }, SETTINGS_KEY, strays);
    warnings.length = 0;
    for (const query of ['scene=game&autoplay=1&fast=1&frames=1500&seed-bot=3', 'scene=menu&frames=10']) {
      await visit(damaged, query);
      await s.waitForDone(damaged);
      const events = (await s.traceOf(damaged)).map((line) => JSON.parse(line));
      // The stored best is the one to beat, and the level stays.
      assert.ok(settingValues(events, 'HIGH_SCORE_KEY').every((best) => best > 12345), query);
      const stored = await damaged.evaluate((key) => localStorage.getItem(key), SETTINGS_KEY);
      assert.match(stored, /LEVEL_KEY int 4\n/);
      assert.ok(Number(/HIGH_SCORE_KEY int (\d+)/.exec(stored)[1]) >= 12345);
    }
    // Each stray is skipped with one warning per visit, and left in the storage as it was.
    assert.equal(warnings.length, 2 * strays.length, warnings.join('\n'));
    for (const stray of strays) {
      assert.equal(warnings.filter((warning) => warning.includes("'" + stray + "'")).length, 2, stray);
    }
    const kept = await damaged.evaluate((keys) => keys.map((key) => localStorage.getItem(key)), strays);
    assert.deepEqual(kept, strays.map(() => 'x'));
    assert.deepEqual(damaged.problems, []);
    await damaged.close();
  });

  await t.test('damaged settings give the defaults and are set aside', async () => {
    await page.evaluate((key) => localStorage.setItem(key, '# Quintavo settings, version 1\nHIGH_SCORE_KEY int x\n\u0000'), SETTINGS_KEY);
    await visit(page, 'scene=menu&frames=10');
    await s.waitForDone(page);
    const keys = await page.evaluate(() => Object.keys(localStorage));
    assert.ok(keys.some((key) => key.startsWith(SETTINGS_KEY + '.corrupt')), keys.join(', '));
  });

  await t.test('storage that is refused leaves progress for the session, with one warning', async () => {
    const refused = await s.openPage(browser);
    refused.base = server.base;
    const warnings = [];
    const replayWarnings = [];
    refused.on('console', (message) => {
      if (['warn', 'warning'].includes(message.type()) && message.text().includes('progress')) {
        warnings.push(message.text());
      }
      if (['warn', 'warning'].includes(message.type()) && message.text().includes('replay')) {
        replayWarnings.push(message.text());
      }
    });
    // A private window whose storage takes nothing.
    await refused.evaluateOnNewDocument(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('the quota is 0', 'QuotaExceededError');
      };
    });
    const events = await playedGame(refused, 3);
    const end = events.find((e) => e.event === 'end');
    assert.ok(end, 'the game played to its end');
    // Every new best was written (into the page's memory) all the same.
    assert.ok(settingValues(events, 'HIGH_SCORE_KEY').length > 0);
    assert.equal(warnings.length, 1, warnings.join('\n'));
    // The run's replay is not kept either, said once however often it is stored.
    assert.equal(replayWarnings.length, 1, replayWarnings.join('\n'));
    assert.deepEqual(refused.problems, []);
    await refused.close();
  });

  await t.test('a replay the storage has no room for gives way to the settings', async () => {
    const full = await s.openPage(browser);
    full.base = server.base;
    const replayWarnings = [];
    full.on('console', (message) => {
      if (['warn', 'warning'].includes(message.type()) && message.text().includes('replay')) {
        replayWarnings.push(message.text());
      }
    });
    // Room for the settings, none for a replay.
    await full.evaluateOnNewDocument(() => {
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (key.includes('replay')) {
          throw new DOMException('the quota is reached', 'QuotaExceededError');
        }
        return setItem.call(this, key, value);
      };
    });
    await visit(full, 'scene=game&autoplay=1&fast=1&frames=1500&seed-bot=3');
    await s.waitForDone(full);
    const events = (await s.traceOf(full)).map((line) => JSON.parse(line));
    const stored = await full.evaluate((key) => localStorage.getItem(key), SETTINGS_KEY);
    const best = settingValues(events, 'HIGH_SCORE_KEY').pop();
    assert.ok(best > 0 && stored.includes('HIGH_SCORE_KEY int ' + best), 'the settings are stored');
    const keys = await full.evaluate(() => Object.keys(localStorage));
    assert.deepEqual(keys.filter((key) => key.includes('replay')), []);
    assert.equal(replayWarnings.length, 1, replayWarnings.join('\n'));
    assert.deepEqual(full.problems, []);
    await full.close();
  });
});
