// Makes the README's picture of the page (docs/screenshots/web.png): an autoplayed game in a
// landscape browser window, letterboxed, at a fixed time and frame count, so the same tree gives
// the same picture. Run by scripts/screenshots.sh after the web build.
'use strict';

const path = require('node:path');
const s = require('./support.js');

const OUT = path.join(s.ROOT, 'docs', 'screenshots', 'web.png');
const QUERY = '?scene=game&autoplay=1&seed-bot=3&time=2024-05-05T05:05&dt=0.016666666666666666&fast=1&mute=1&frames=1850';

async function main() {
  const server = await s.serve();
  const browser = await s.launch();
  try {
    const page = await s.openPage(browser, { width: 900, height: 600, deviceScaleFactor: 1 });
    await page.goto(server.base + QUERY);
    await s.waitForDone(page);
    await page.screenshot({ path: OUT });
    await page.close();
  } finally {
    await browser.close();
    await server.close();
  }
  console.log('wrote ' + OUT);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
