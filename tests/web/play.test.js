// A player's fingers on the page: Play starts a game, a dragged chain is eaten, the page going
// to the background pauses, and buttons answer where they are drawn in any window shape.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

const TIME = 'time=2024-03-01T10:30';
const DESIGN = { width: 540, height: 960 };
// The centre of the menu's Play button, in design units.
const PLAY = { x: 270, y: 351 };

async function waitForScene(page, name, timeout = 60000) {
  await s.waitForEvent(page, `(e) => e.event === 'scene' && e.name === '${name}'`, 1, timeout);
}

// The menu takes touches once it has come in: a tap is repeated until the game is there.
async function tapUntilScene(page, point, name) {
  for (let attempt = 0; attempt < 10; ++attempt) {
    await page.touchscreen.tap(point.x, point.y);
    try {
      await waitForScene(page, name, 1500);
      return;
    } catch (e) {
      // not yet
    }
  }
  throw new Error('no ' + name + ' after tapping at ' + JSON.stringify(point));
}

// Drags one finger through the cells' centres, a few moves between each two.
async function dragChain(page, cells) {
  const points = cells.map((id) => s.designToPage(s.cellCentre(id).x, s.cellCentre(id).y, DESIGN, s.PHONE));
  await page.touchscreen.touchStart(points[0].x, points[0].y);
  for (let i = 1; i < points.length; ++i) {
    for (let step = 1; step <= 4; ++step) {
      const x = points[i - 1].x + ((points[i].x - points[i - 1].x) * step) / 4;
      const y = points[i - 1].y + ((points[i].y - points[i - 1].y) * step) / 4;
      await page.touchscreen.touchMove(x, y);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }
  await page.touchscreen.touchEnd();
}

test('playing with fingers', async (t) => {
  const server = await s.serve();
  const browser = await s.launch();
  t.after(async () => {
    await browser.close();
    await server.close();
  });

  await t.test('a tap on Play starts a game', async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '?scene=menu&trace=1&' + TIME);
    await waitForScene(page, 'MenuGame');
    await tapUntilScene(page, s.designToPage(PLAY.x, PLAY.y, DESIGN, s.PHONE), 'GameScene');
    const events = (await s.traceOf(page)).map((line) => JSON.parse(line));
    assert.ok(events.some((e) => e.event === 'game'));
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test('a chain dragged on a fixed board is eaten', async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '?scene=game&trace=1&' + TIME);
    // The opening drop comes to rest: the board's second picture is the one to play on.
    const events = await s.waitForEvent(page, "(e) => e.event === 'board'", 2);
    const boards = events.filter((e) => e.event === 'board');
    const types = boards[boards.length - 1].types;
    const cells = s.findChain(types);
    assert.ok(cells !== null, 'a chain of three on ' + JSON.stringify(types));
    await dragChain(page, cells);
    const after = await s.waitForEvent(page, "(e) => e.event === 'eat'");
    const chain = after.find((e) => e.event === 'chain');
    assert.deepEqual(chain.cells, cells);
    assert.equal(chain.type, types[cells[0]]);
    const eat = after.find((e) => e.event === 'eat');
    assert.equal(eat.n, 3);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
