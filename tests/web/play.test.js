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

async function tapUntilScene(page, point, name) {
  await s.tapUntil(page, point, `(e) => e.event === 'scene' && e.name === '${name}'`);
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

  await t.test('the page going to the background opens the pause dialog', async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '?scene=game&trace=1&' + TIME);
    await s.waitForEvent(page, "(e) => e.event === 'board'", 2);
    // Another tab in front hides this one, as switching apps does on a phone.
    const other = await page.browserContext().newPage();
    await other.bringToFront();
    const events = await s.waitForEvent(page, "(e) => e.event === 'pause' && e.on === true");
    assert.ok(events.some((e) => e.event === 'pause' && e.on));
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    await other.close();
    await page.close();
  });

  await t.test('the design is letterboxed in any shape and buttons answer where they are drawn', async () => {
    const shapes = [
      { width: 540, height: 960 },                      // the design's own shape
      { width: 960, height: 540 },                      // a landscape window
      { width: 432, height: 960, deviceScaleFactor: 2 },  // a 20:9 phone at twice the density
    ];
    for (const shape of shapes) {
      const viewport = { deviceScaleFactor: 1, hasTouch: true, isMobile: true, ...shape };
      const page = await s.openPage(browser);
      await page.goto(server.base + '?scene=menu&trace=1&' + TIME);
      await waitForScene(page, 'MenuGame');
      // The page opened in the design's shape; now the window changes.
      await page.setViewport(viewport);
      await page.waitForFunction((w, h) => {
        const canvas = document.getElementById('canvas');
        return canvas.width === w && canvas.height === h;
      }, { timeout: 10000 }, Math.round(shape.width * viewport.deviceScaleFactor),
      Math.round(shape.height * viewport.deviceScaleFactor));
      await tapUntilScene(page, s.designToPage(PLAY.x, PLAY.y, DESIGN, shape), 'GameScene');
      if (shape.width !== 540) {
        // Bars outside the design show the clear colour.
        const shot = await page.screenshot({ type: 'png', encoding: 'base64' });
        const corner = await page.evaluate(async (data) => {
          const image = new Image();
          image.src = 'data:image/png;base64,' + data;
          await image.decode();
          const canvas = document.createElement('canvas');
          canvas.width = image.width;
          canvas.height = image.height;
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          return Array.from(context.getImageData(2, 2, 1, 1).data);
        }, shot);
        assert.deepEqual(corner.slice(0, 3), [30, 18, 82], JSON.stringify(shape));
      }
      assert.deepEqual(page.problems, []);
      await page.close();
    }
  });

  await t.test('sharing the score captures the picture and hands it to the browser', async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '?scene=end:1000:2000&trace=1&' + TIME);
    await waitForScene(page, 'EndScreen');
    const share = s.designToPage(378, 960 - 525, DESIGN, s.PHONE);
    const events = await s.tapUntil(page, share, "(e) => e.event === 'host' && e.method === 'shareFace'");
    const capture = events.find((e) => e.event === 'capture');
    assert.ok(capture && capture.ok, JSON.stringify(capture));
    // The game goes on: the end screen still answers.
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
