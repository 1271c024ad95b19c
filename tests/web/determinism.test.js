// The same input gives the same game on the web as on the desktop: a scripted session and an
// autoplayed game, trace line for trace line.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

const DT = '0.016666666666666666';  // the desktop's headless 1/60, written exactly

// Everything but screen captures, whose paths differ between the two.
function comparable(lines) {
  return lines.filter((line) => !line.includes('"event":"capture"'));
}

async function runWeb(browser, server, query) {
  const page = await s.openPage(browser);
  await page.goto(server.base + '?trace=1&dt=' + DT + '&' + query);
  await s.waitForDone(page);
  const lines = await s.traceOf(page);
  assert.deepEqual(page.problems, []);
  await page.close();
  return lines;
}

// A session on a fixed board: two chains found on the desktop's first board at rest, a tap on
// the board, the back key (pause) and back again, a second finger.
function sessionScript(time) {
  const opening = s.runDesktop(['--scene', 'game', '--time', time, '--frames', '200'])
    .map((line) => JSON.parse(line)).filter((e) => e.event === 'board');
  const types = opening[opening.length - 1].types;
  const chain = s.findChain(types);
  assert.ok(chain !== null);
  const points = chain.map((id) => s.cellCentre(id)).map((p) => p.x + ' ' + p.y).join(' ');
  const other = s.cellCentre(24);
  return [
    '# a chain, the pause dialog opened and closed, then a tap and a second finger',
    '200 drag 0 ' + points,
    '400 key 6',
    '460 key 6',
    '520 began 0 ' + other.x + ' ' + other.y,
    '522 began 1 100 100',
    '524 ended 0 ' + other.x + ' ' + other.y,
    '526 ended 1 100 100',
    '',
  ].join('\n');
}

test('the web plays as the desktop', async (t) => {
  const time = '2024-03-01T10:30';
  const script = sessionScript(time);
  const server = await s.serve({ 'session.txt': script });
  const browser = await s.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('an input script gives the same trace', async () => {
    const fs = require('node:fs');
    const path = require('node:path');
    const file = path.join(require('node:os').tmpdir(), 'quintavo-session-' + process.pid + '.txt');
    fs.writeFileSync(file, script);
    const desktop = s.runDesktop(['--scene', 'game', '--time', time, '--frames', '900', '--input', file]);
    fs.rmSync(file);
    const web = await runWeb(browser, server, 'scene=game&time=' + time + '&frames=900&input=session.txt');
    assert.ok(desktop.some((line) => line.includes('"event":"chain"')), 'the script makes a chain');
    assert.deepEqual(comparable(web), comparable(desktop));
  });

  await t.test('an autoplayed game gives the same trace, to its end and into the next', async () => {
    for (const seed of [3, 11]) {
      const args = ['--scene', 'game', '--time', '2024-07-11T08:05', '--autoplay', '--seed-bot', String(seed),
                    '--fast', '--frames', '7000'];
      const desktop = s.runDesktop(args);
      const web = await runWeb(browser, server,
                               'scene=game&time=2024-07-11T08:05&autoplay=1&seed-bot=' + seed + '&fast=1&frames=7000');
      for (const kind of ['board', 'chain', 'eat', 'super', 'fever', 'end']) {
        assert.ok(desktop.some((line) => line.includes('"event":"' + kind + '"')), 'the game has ' + kind);
      }
      assert.deepEqual(comparable(web), comparable(desktop));
    }
  });

  await t.test("the page's replay of its last run plays back the same on the desktop", async () => {
    // Real frame times and the real clock: what a player's run records.
    const context = await browser.createBrowserContext();
    const page = await s.openPage(browser, s.PHONE, context);
    await page.goto(server.base + '?trace=1&scene=game&autoplay=1&seed-bot=3&frames=420');
    await s.waitForDone(page);
    const played = comparable(await s.traceOf(page));
    assert.ok(played.some((line) => line.includes('"event":"chain"')), 'the run makes a chain');
    // The reload keeps the run going on as the last one.
    await page.goto(server.base + '?scene=menu&frames=5');
    await s.waitForDone(page);
    const text = await page.evaluate(() => window.quintavoDownloadReplay(1));
    assert.deepEqual(page.problems, []);
    await page.close();
    await context.close();

    const fs = require('node:fs');
    const path = require('node:path');
    const file = path.join(require('node:os').tmpdir(), 'quintavo-replay-' + process.pid + '.txt');
    fs.writeFileSync(file, text);
    const replayed = comparable(s.runDesktop(['--replay', file]));
    fs.rmSync(file);
    // The replay holds every frame whose time was known when the page went away.
    const frames = text.split('\n').filter((line) => / dt /.test(line)).length;
    assert.ok(frames >= 400, frames + ' frames recorded');
    const frameOf = (line) => JSON.parse(line).frame;
    assert.deepEqual(replayed, played.filter((line) => frameOf(line) < frames));
  });
});
