// Ranked games on the page against a real score server on the loopback (SQLite in a temporary
// folder, the page served by the server itself): today's board played, sent, verified and
// ranked; a second player's view of it; a challenge link; watching a game; a submission that
// waits for the network; a claim the server refuses.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const net = require('node:net');
const s = require('./support.js');

const SERVER = process.env.QUINTAVO_SERVER_EXE || path.join(s.ROOT, 'build/quintavo-server');
const DT = '0.016666666666666666';
const TODAY = new Date().toISOString().slice(0, 10);
const BOARD = 'daily/' + TODAY;

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const port = probe.address().port;
      probe.close(() => resolve(port));
    });
  });
}

// The page's files as the server serves them, plus the input script of a game of today's board.
function site(folder, script) {
  const dir = path.join(folder, 'site');
  fs.mkdirSync(dir);
  for (const name of fs.readdirSync(s.DIST)) {
    fs.symlinkSync(path.join(s.DIST, name), path.join(dir, name));
  }
  fs.writeFileSync(path.join(dir, 'daily-input.txt'), script);
  return dir;
}

async function startServer(script) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quintavo-scores-'));
  const port = await freePort();
  const child = spawn(SERVER, ['--listen', '127.0.0.1:' + port, '--db', 'sqlite:' + path.join(folder, 'scores.db'),
                               '--site', site(folder, script), '--game', s.DESKTOP, '--workers', '2'],
                      { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  child.stderr.on('data', (chunk) => { log += chunk; });
  const base = 'http://127.0.0.1:' + port;
  for (let i = 0; i < 100; ++i) {
    try {
      const answer = await fetch(base + '/healthz');
      if (answer.ok) {
        return { base, api: (p) => fetch(base + p).then((r) => r.json()), log: () => log,
                 stop: () => new Promise((resolve) => { child.on('exit', resolve); child.kill('SIGTERM'); }),
                 folder };
      }
    } catch (error) {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  child.kill('SIGKILL');
  throw new Error('quintavo-server did not start: ' + log);
}

// The status line's texts as the page showed them, in order.
async function watchStatus(page) {
  await page.evaluate(() => {
    window.statusSeen = [];
    const original = Object.getOwnPropertyDescriptor(window, 'quintavoRankedStatus');
    let value = original ? original.value : undefined;
    Object.defineProperty(window, 'quintavoRankedStatus', {
      configurable: true,
      get: () => value,
      set: (text) => { value = text; window.statusSeen.push(text); },
    });
  });
}

async function waitForStatus(page, pattern, timeout = 60000) {
  await page.waitForFunction((source) => (window.statusSeen || []).some((t) => new RegExp(source).test(t)),
                             { timeout, polling: 100 }, pattern.source);
  return page.evaluate(() => window.statusSeen.slice());
}

function events(lines) {
  return lines.map((line) => JSON.parse(line));
}

// The ranked game's events from its first frame on, numbered from it, up to its `ranked` line.
function rankedGame(trace) {
  const start = trace.findIndex((e) => e.event === 'game');
  const end = trace.findIndex((e) => e.event === 'ranked');
  const first = trace[start].frame;
  return trace.slice(start, end + 1).filter((e) => e.frame > first)
    .map((e) => JSON.stringify(Object.assign({}, e, { frame: e.frame - first })));
}

const available = fs.existsSync(SERVER);

test('ranked games against the score server', { skip: !available && 'no quintavo-server built at ' + SERVER }, async (t) => {
  // A game of today's board on the desktop, by the bot: its touches become the page's input
  // script, so the page's player plays the same game by touches.
  const recorded = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'quintavo-daily-')), 'daily.txt');
  const desktop = events(s.runDesktop(['--fast', '--autoplay', '--scene', 'daily:' + TODAY, '--frames', '7000',
                                       '--record', recorded]));
  const ended = desktop.find((e) => e.event === 'ranked');
  const frames = ended.frame + 30;
  // Its touches and keys (the bot pauses too), as input script lines.
  const touches = fs.readFileSync(recorded, 'utf8').split('\n')
    .filter((line) => /^\d+ (began|moved|ended|cancelled|press) /.test(line) && Number(line.split(' ')[0]) < ended.frame)
    .map((line) => line.replace(' press ', ' key '));
  fs.rmSync(path.dirname(recorded), { recursive: true, force: true });
  const play = '&input=daily-input.txt&fast=1&trace=1&dt=' + DT + '&frames=' + frames;

  const server = await startServer(touches.join('\n') + '\n');
  const browser = await s.launch();
  t.after(async () => {
    await browser.close();
    await server.stop();
    fs.rmSync(server.folder, { recursive: true, force: true });
  });
  let challengerTrace = null;
  let challengerGame = null;

  await t.test("today's board played by touches is sent, verified and ranked", async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '/?daily=today&name=Ann' + play);
    await page.waitForFunction(() => window.quintavoRanked && window.quintavoTrace, { polling: 100 });
    await watchStatus(page);
    const seen = await waitForStatus(page, /^#1 of 1 today$/, 90000);
    assert.equal(seen[0], 'Checking…');
    await s.waitForDone(page);
    const trace = events(await s.traceOf(page));
    assert.deepEqual(trace.find((e) => e.event === 'ranked'), ended);
    // The same game as the desktop's, event for event (but for the bot's own lines).
    assert.deepEqual(rankedGame(trace), rankedGame(desktop.filter((e) => e.event !== 'autoplay')));
    challengerTrace = trace;
    challengerGame = await page.evaluate(() => window.quintavoRanked.last().game);
    assert.match(challengerGame, /^[A-Za-z0-9]{1,32}$/);
    const board = await server.api('/api/boards/' + BOARD);
    assert.equal(board.total, 1);
    assert.equal(board.entries[0].name, 'Ann');
    assert.equal(board.entries[0].score, ended.score);
    assert.deepEqual(await page.evaluate(() => window.quintavoRanked.queue()), []);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test("the same board's second player sees the first on the menu's leaderboard", async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '/?scene=menu&server=' + server.base + '&trace=1&dt=' + DT);
    await page.waitForFunction(() => window.quintavoTrace && window.quintavoTrace.length > 0, { polling: 100 });
    // The leaderboard button, right of the page's share button under the play button.
    await s.tapUntil(page, { x: 318, y: 960 - 227 }, '(e) => e.event === "host" && e.method === "showHighScore"');
    await page.waitForSelector('.ranked-entry');
    const rows = await page.$$eval('.ranked-entry', (list) => list.map((row) => row.textContent));
    assert.deepEqual(rows, ['#1Ann' + ended.score.toLocaleString('en-US') + 'Watch']);
    await page.close();
  });

  await t.test('a challenge link opens its card and plays the challenged board', async () => {
    assert.ok(challengerGame);
    const page = await s.openPage(browser);
    await page.goto(server.base + '/?challenge=' + challengerGame + '&name=Bo&trace=1&dt=' + DT + '&frames=5');
    const card = await page.waitForSelector('.ranked-card');
    assert.match(await card.evaluate((node) => node.textContent), new RegExp('Beat ' + ended.score.toLocaleString('en-US')));
    const play = await page.$('.ranked-card button');
    const box = await play.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await s.waitForDone(page);
    const trace = events(await s.traceOf(page));
    const opening = (list) => list.find((e) => e.event === 'board').types;
    assert.deepEqual(opening(trace), opening(challengerTrace));
    await page.close();
  });

  await t.test("watching the challenger's game gives the challenger's trace", async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '/?watch=' + challengerGame + '&fast=1&trace=1');
    await s.waitForDone(page);
    const watched = events(await s.traceOf(page));
    assert.deepEqual(rankedGame(watched), rankedGame(challengerTrace));
    await page.waitForSelector('.ranked-watch');
    // Nothing of the watcher's was stored or sent.
    assert.deepEqual(await page.evaluate(() => window.quintavoRanked.queue()), []);
    assert.equal((await server.api('/api/boards/' + BOARD)).total, 1);
    await page.close();
  });

  await t.test('offline at the end screen, the game waits and goes when the network is back', async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '/?daily=today&name=Cy' + play);
    await page.waitForFunction(() => window.quintavoRanked && window.quintavoTrace, { polling: 100 });
    await watchStatus(page);
    // Once the game's files and input are in: the game itself needs no network.
    await s.waitForEvent(page, '(e) => e.event === "game"');
    await page.setOfflineMode(true);
    await waitForStatus(page, /^Offline/, 90000);
    assert.equal((await page.evaluate(() => window.quintavoRanked.queue())).length, 1);
    await page.setOfflineMode(false);
    await waitForStatus(page, /^#\d of 2 today$/, 60000);
    assert.deepEqual(await page.evaluate(() => window.quintavoRanked.queue()), []);
    await page.close();
  });

  await t.test('a claim the server does not reach is refused, and the page says so', async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '/?daily=today&name=Di' + play);
    await page.waitForFunction(() => window.quintavoRanked && window.Module && Module.onRankedGame, { polling: 100 });
    await watchStatus(page);
    await page.evaluate(() => {
      const honest = Module.onRankedGame;
      Module.onRankedGame = (game) => honest(Object.assign({}, game, { score: game.score + 50 }));
    });
    const seen = await waitForStatus(page, /^Refused: /, 90000);
    assert.ok(!seen.some((text) => text.startsWith('#')));
    assert.equal((await server.api('/api/boards/' + BOARD)).total, 2);
    await page.close();
  });
});
