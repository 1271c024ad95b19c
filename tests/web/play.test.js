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

// Touch points held down through the DevTools protocol, for two fingers at once: each event
// lists every finger down (a start or move names the one that changed by its place), and an end
// lists the fingers that lift.
function fingers(page) {
  const down = new Map();
  let cdp = null;
  const send = async (type, points) => {
    cdp = cdp || await page.createCDPSession();
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  };
  const all = () => [...down.entries()].map(([id, p]) => ({ id, x: p.x, y: p.y }));
  return {
    async start(id, point) {
      down.set(id, point);
      await send('touchStart', all());
    },
    async move(id, point) {
      down.set(id, point);
      await send('touchMove', all());
    },
    async end(id) {
      const point = down.get(id);
      down.delete(id);
      await send('touchEnd', [{ id, x: point.x, y: point.y }]);
    },
  };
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

  await t.test('a second finger down never holds the chain', async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '?scene=game&trace=1&' + TIME);
    const touch = fingers(page);
    const toPage = (id) => s.designToPage(s.cellCentre(id).x, s.cellCentre(id).y, DESIGN, s.PHONE);
    // The other finger on the sky above the board or on a board cell, put down before the
    // chain or while it is drawn; one game, a chain after another.
    const cases = [['sky', 'before'], ['sky', 'during'], ['cell', 'before'], ['cell', 'during']];
    for (let n = 0; n < cases.length; ++n) {
      const [where, when] = cases[n];
      const events = await s.waitForEvent(page, "(e) => e.event === 'board'", 2 + n);
      const boards = events.filter((e) => e.event === 'board');
      const types = boards[boards.length - 1].types;
      const cells = s.findChain(types);
      assert.ok(cells !== null, 'a chain of three on ' + JSON.stringify(types));
      const restCell = types.findIndex((type, id) => type !== types[cells[0]] && !cells.includes(id));
      const other = where === 'sky' ? s.designToPage(270, 900, DESIGN, s.PHONE) : toPage(restCell);
      const points = cells.map(toPage);
      if (when === 'before') {
        await touch.start(2, other);
      }
      await touch.start(1, points[0]);
      for (let i = 1; i < points.length; ++i) {
        if (when === 'during' && i === 2) {
          await touch.start(2, other);
        }
        for (let step = 1; step <= 4; ++step) {
          await touch.move(1, {
            x: points[i - 1].x + ((points[i].x - points[i - 1].x) * step) / 4,
            y: points[i - 1].y + ((points[i].y - points[i - 1].y) * step) / 4,
          });
        }
      }
      // The chain's own finger lifts, the other stays down: the chain is eaten now.
      await touch.end(1);
      const after = await s.waitForEvent(page, "(e) => e.event === 'chain'", n + 1);
      assert.deepEqual(after.filter((e) => e.event === 'chain')[n].cells, cells, where + ' ' + when);
      await touch.end(2);
    }
    const chains = (await s.traceOf(page)).filter((line) => line.includes('"event":"chain"'));
    assert.equal(chains.length, cases.length, 'the other finger\'s lift eats nothing');
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test('back twice on the menu leaves the page playing', async () => {
    const page = await s.openPage(browser);
    await page.goto(server.base + '?scene=menu&trace=1&' + TIME);
    await waitForScene(page, 'MenuGame');
    // A page cannot close itself: Escape or Backspace pressed twice does nothing.
    for (const key of ['Escape', 'Escape', 'Backspace', 'Backspace']) {
      await page.keyboard.press(key);
    }
    await tapUntilScene(page, s.designToPage(PLAY.x, PLAY.y, DESIGN, s.PHONE), 'GameScene');
    const events = (await s.traceOf(page)).map((line) => JSON.parse(line));
    assert.ok(!events.some((e) => e.event === 'exit'));
    assert.ok(!(await page.title()).endsWith(' - done'));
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
    // This browser has no share sheet for files: the picture is downloaded, and the page says so.
    await page.waitForFunction(() => {
      const note = document.getElementById('note');
      return note !== null && !note.hidden && note.textContent === 'Picture saved';
    }, { timeout: 10000 });
    // The note goes after two seconds.
    await page.waitForFunction(() => document.getElementById('note').hidden, { timeout: 10000 });
    // The game goes on: the end screen still answers.
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test('sharing the game copies its address and says so', async () => {
    const page = await s.openPage(browser);
    await page.browserContext().overridePermissions(server.base.replace(/\/$/, ''),
                                                    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.goto(server.base + '?scene=menu&trace=1&' + TIME);
    await waitForScene(page, 'MenuGame');
    // The menu's row of host buttons on the page: share, then the top ten.
    const share = s.designToPage(270 - 48, 227, DESIGN, s.PHONE);
    await s.tapUntil(page, share, "(e) => e.event === 'host' && e.method === 'shareApp'");
    await page.waitForFunction(() => {
      const note = document.getElementById('note');
      return note !== null && !note.hidden && note.textContent === 'Link copied';
    }, { timeout: 10000 });
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), server.base);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test('a lost WebGL context pauses the game and, once back, draws it again', async () => {
    const page = await s.openPage(browser);
    // Fixed frame times: the frames counted below are the same game time on any machine.
    await page.goto(server.base + '?scene=game&trace=1&frame-times=1&dt=0.016666666666666666&' + TIME);
    await s.waitForEvent(page, "(e) => e.event === 'board'", 2);
    const frames = () => page.evaluate(() => window.quintavoFrames.length);
    const settled = await frames();
    await page.waitForFunction((n) => window.quintavoFrames.length > n + 5, { timeout: 10000 }, settled);
    const before = await page.screenshot({ type: 'png' });

    await page.evaluate(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await s.waitForEvent(page, "(e) => e.event === 'pause' && e.on === true");
    // No frame runs while there is nothing to draw with.
    const lost = await frames();
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await frames(), lost);

    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction((n) => window.quintavoFrames.length > n + 5, { timeout: 10000 }, lost);
    // The pause dialog is drawn over the board; back resumes, and the board is the one drawn
    // before the loss (textures, text and shaders made again).
    // (The dialog takes back once it has come in.)
    for (let attempt = 0; ; ++attempt) {
      await page.keyboard.press('Escape');
      try {
        await s.waitForEvent(page, "(e) => e.event === 'pause' && e.on === false", 1, 1500);
        break;
      } catch (error) {
        assert.ok(attempt < 10, 'back never resumed the game');
      }
    }
    const resumed = await frames();
    // Half a second on: the dialog has shrunk away (in a quarter).
    await page.waitForFunction((n) => window.quintavoFrames.length > n + 30, { timeout: 10000 }, resumed);
    const after = await page.screenshot({ type: 'png' });
    // The clock and the gauges moved on; everything else is where it was.
    const difference = await s.compareImages(page, before, after, 40);
    assert.ok(difference.differing < 0.03, JSON.stringify(difference));
    assert.equal(await page.evaluate(() => document.getElementById('message').textContent), '');

    // A context that does not come back: the page says so, with a reload that plays again.
    await page.evaluate(() => window.loseContext.loseContext());
    await page.waitForSelector('#message button', { timeout: 20000 });
    assert.ok(await page.evaluate(() => localStorage.getItem('quintavo:/data/replay-0.txt') !== null),
              'the run is stored');
    await Promise.all([page.waitForNavigation(), page.click('#message button')]);
    await waitForScene(page, 'GameScene');
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
