// SPDX-License-Identifier: MIT
// The page around the picture, in headless Chromium (through playwright-core):
// chapters that follow the address, the chapters' list, and the message for a
// name that is no chapter. Each picture is compared with the headless
// runner's snapshot of the same moment.
//
//   node page_test.mjs WEB_DIR NATIVE_BINARY

// Prints one line per check; exits 1 when a check failed.
import fs from 'node:fs';
import { chromium } from 'playwright-core';
import { reachWait as reach, runChecks, sameAsSnapshot as same, serve, snapshots } from './common.mjs';

const [webDir, nativeBin] = process.argv.slice(2);
if (!webDir || !nativeBin) {
  console.error('usage: node page_test.mjs WEB_DIR NATIVE_BINARY');
  process.exit(2);
}
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Each run's first key wait: the title, and two chapters opened straight.
const snapDir = snapshots(nativeBin, [['title', ['--keys', '']], ['solar', ['--start', 'solar', '--keys', '']],
                                      ['galaxy', ['--start', 'galaxy', '--keys', '']]]);
const server = await serve(webDir, snapDir);
const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
const problems = [];
let page = null;
async function openPage(options = { viewport: { width: 1024, height: 768 } }) {
  const context = await browser.newContext(options);
  page = await context.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  return page;
}
const run = (fn, arg) => page.evaluate(fn, arg);
const reachWait = (n) => reach(run, n);
const sameAsSnapshot = (n, name) => same(run, n, name);
const box = (selector) => page.evaluate((s) => document.querySelector(s).getBoundingClientRect().toJSON(), selector);
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

const chapterChecks = [
  ['#Solar with blanks around it opens the solar system', async () => {
    await openPage();
    await page.goto(`${server.base}/#%20Solar%20`);
    await reachWait(1);
    await sameAsSnapshot(1, 'solar');
  }],
  ['a new #NAME while the chapter runs starts that chapter at once', async () => {
    await page.evaluate(() => { window.samePage = true; location.hash = 'GALAXY'; });
    await page.waitForFunction(() => window.nebulark.waits.length === 0, null, { timeout: 10_000 });
    await reachWait(1);
    await sameAsSnapshot(1, 'galaxy');
    if (!(await page.evaluate(() => window.samePage))) throw new Error('the page was loaded again');
  }],
  ['a name that is no chapter says so on the page with the chapters as links, and the title starts', async () => {
    await page.evaluate(() => { location.hash = 'nosuch'; });
    await page.waitForFunction(() => !document.getElementById('chapter-note').hidden, null, { timeout: 10_000 });
    const note = await page.evaluate(() => {
      const n = document.getElementById('chapter-note');
      return { text: n.textContent, links: [...n.querySelectorAll('a')].map((a) => a.getAttribute('href')) };
    });
    if (!note.text.includes('"nosuch"')) throw new Error(`the message says: ${note.text}`);
    for (const want of ['#theories', '#solar', '#farewell', '#asteroids']) {
      if (!note.links.includes(want)) throw new Error(`the message's links are ${note.links.join(' ')}`);
    }
    await reachWait(1);
    await sameAsSnapshot(1, 'title');
    // One of its links starts that chapter, and the message goes.
    await page.click('#chapter-note a[href="#solar"]');
    await page.waitForFunction(() => document.getElementById('chapter-note').hidden, null, { timeout: 10_000 });
    await reachWait(1);
    await sameAsSnapshot(1, 'solar');
  }],
  ['the chapters\' list opens beside the picture without covering it, a link for each chapter', async () => {
    await page.click('#chapters summary');
    const { links, open } = await page.evaluate(() => ({
      open: document.getElementById('chapters').open,
      links: [...document.querySelectorAll('#chapters a')].map((a) => a.href),
    }));
    if (!open || links.length !== 23) throw new Error(`the list ${open ? 'shows' : 'is closed with'} ${links.length} links`);
    if (!links.every((l) => l.startsWith(`${server.base}/#`))) throw new Error(`addresses: ${links.join(' ')}`);
    await page.waitForTimeout(100);
    const [list, canvas] = [await box('#chapters'), await box('#screen')];
    if (overlap(list, canvas)) throw new Error(`the list (${JSON.stringify(list)}) covers the picture (${JSON.stringify(canvas)})`);
    if (canvas.height < 400) throw new Error(`with the list open the picture is ${canvas.height} px tall`);
    // The picture still fills the stage's height or width.
    const stage = await box('#stage');
    if (Math.abs(Math.min(stage.height, stage.width * 3 / 4) - canvas.height) > 1) {
      throw new Error(`the picture is ${canvas.width}x${canvas.height} in a stage ${stage.width}x${stage.height}`);
    }
    await page.click('#chapters a[href="#bigbang"]');
    await page.waitForFunction(() => document.title === 'THE NEBULARK: Big Bang theory', null, { timeout: 20_000 });
    await page.context().close();
  }],
];

const tally = { passed: 0, failed: 0 };
await runChecks('chapters: ', chapterChecks, tally);
await runChecks('', [['no errors on the page', async () => {
  if (problems.length) throw new Error(problems.join('; '));
}]], tally);
await browser.close();
server.close();
if (!tally.failed) fs.rmSync(snapDir, { recursive: true, force: true });
console.log(`page: ${tally.passed} tests passed, ${tally.failed} tests failed`);
process.exit(tally.failed ? 1 : 0);
