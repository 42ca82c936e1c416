// SPDX-License-Identifier: MIT
// The page around the picture, in headless Chromium (through playwright-core):
// chapters that follow the address, the chapters' list, and the message for a
// name that is no chapter; a phone's screen on its side and upright, taps
// beside the picture and in a choice's band, and the last screen going on by
// a tap; the first visit over a slow line (CDP network emulation) from a
// compressing server: the bytes on the wire, the WebAssembly fetched once,
// the loading line's last figure, and a new version offered with a reload;
// and, as a benchmark whose figures it prints, the CPU the browser spends on
// the title animation in fit mode against whole factors, at 1920x1080 and at
// pixel ratio 2, and the frames shown during an idle key wait (none).
// Each picture is compared with the headless runner's snapshot of the same
// moment.
//
//   node page_test.mjs WEB_DIR NATIVE_BINARY
//
// With SCREENSHOTS=DIR in the environment, the phone's pages are saved there
// as phone-portrait.png and phone-landscape.png.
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

// Each run's first key wait: the title, and two chapters opened straight;
// the title to the sub-menu of the theories (wait 4); the opinion bar (the
// chapter farewell) and the farewell after it.
const snapDir = snapshots(nativeBin, [['title', ['--keys', '']], ['solar', ['--start', 'solar', '--keys', '']],
                                      ['galaxy', ['--start', 'galaxy', '--keys', '']],
                                      ['theories', ['--keys', 'Space Space C']],
                                      ['farewell', ['--start', 'farewell', '--keys', 'G']]]);
const server = await serve(webDir, snapDir);
// The browser's own process is found by a switch of its command line.
const marker = `--nebulark-page-test=${process.pid}`;
const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox', marker] });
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

// ---- The phone -------------------------------------------------------------------
const phone = (width, height) => ({ viewport: { width, height }, hasTouch: true, isMobile: true });
// A tap at a picture point, or at a page point.
async function tapPicture(x, y) {
  const c = await box('#screen');
  await page.touchscreen.tap(c.left + (x + 0.5) * c.width / 640, c.top + (y + 0.5) * c.height / 480);
}
const visible = (selector) => page.evaluate((s) => {
  const e = document.querySelector(s);
  return !!e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
}, selector);
const shots = process.env.SCREENSHOTS;
const figures = [];

const phoneChecks = [
  ['on its side (844x390) the picture takes the whole height, the heading folded, the key bar beside it', async () => {
    await openPage(phone(844, 390));
    await page.goto(`${server.base}/`);
    await reachWait(1);
    const [canvas, bar] = [await box('#screen'), await box('#keybar')];
    figures.push(`844x390: ${canvas.width.toFixed(0)}x${canvas.height.toFixed(0)}`);
    if (Math.abs(canvas.height - 390) > 1 || Math.abs(canvas.width - 520) > 1.5) {
      throw new Error(`the picture is ${canvas.width}x${canvas.height}, not 520x390`);
    }
    if (bar.left < canvas.right || bar.width === 0) throw new Error(`the key bar (${JSON.stringify(bar)}) is not beside the picture`);
    if (await visible('#keys') || !(await visible('#heading-toggle'))) throw new Error('the heading is not folded');
    if (shots) await page.screenshot({ path: `${shots}/phone-landscape.png` });
    // The control unfolds it, beside the picture.
    await page.tap('#heading-toggle');
    await page.waitForTimeout(100);
    if (!(await visible('#keys'))) throw new Error('the heading does not unfold');
    if (overlap(await box('header'), await box('#screen'))) throw new Error('the unfolded heading covers the picture');
    if (shots) await page.screenshot({ path: `${shots}/phone-landscape-heading.png` });
    await page.context().close();
  }],
  ['upright (390x844) the picture takes the whole width, the key bar below it', async () => {
    await openPage(phone(390, 844));
    await page.goto(`${server.base}/`);
    await reachWait(1);
    const [canvas, bar] = [await box('#screen'), await box('#keybar')];
    figures.push(`390x844: ${canvas.width.toFixed(0)}x${canvas.height.toFixed(0)}`);
    if (Math.abs(canvas.width - 390) > 1 || Math.abs(canvas.height - 292.5) > 1) {
      throw new Error(`the picture is ${canvas.width}x${canvas.height}, not 390x292.5`);
    }
    if (bar.top < canvas.bottom || bar.height === 0) throw new Error('the key bar is not below the picture');
    if (shots) await page.screenshot({ path: `${shots}/phone-portrait.png` });
  }],
  ['a tap on the black area beside the picture goes on where any key is awaited', async () => {
    const canvas = await box('#screen');
    for (const [n, y] of [[2, canvas.top - 40], [3, canvas.bottom + 40]]) {
      await page.touchscreen.tap(195, y);
      await reachWait(n);
    }
  }],
  ['a tap in a menu item\'s band, outside its box, opens the item', async () => {
    // The theories' box ends at x 245; its band reaches half-way to the
    // next column's, at 316.
    await tapPicture(300, 190);
    await reachWait(4);
    await sameAsSnapshot(4, 'theories');
    // Beside the picture, where choices are marked, a tap types nothing.
    await page.touchscreen.tap(195, (await box('#screen')).bottom + 40);
    await page.waitForTimeout(300);
    const waits = await page.evaluate(() => window.nebulark.waits.length);
    if (waits !== 4) throw new Error(`the tap went on to key wait ${waits}`);
    await page.context().close();
  }],
  ['the opinion bar\'s answer answers beside it, and the last screen goes on by a tap to Start again', async () => {
    await openPage(phone(390, 844));
    await page.goto(`${server.base}/#farewell`);
    await reachWait(1);
    await sameAsSnapshot(1, 'farewell');
    await tapPicture(255, 240);  // 10 pixels beside GOOD's box
    await reachWait(2);
    await sameAsSnapshot(2, 'farewell');
    await tapPicture(320, 240);
    await page.waitForFunction(() => window.nebulark.ended === 0, null, { timeout: 10_000 });
    await tapPicture(320, 360);  // "press any key to log off"
    await page.waitForFunction(() => window.nebulark.ended === null && window.nebulark.frames > 0, null, { timeout: 10_000 });
    await reachWait(1);
    await sameAsSnapshot(1, 'farewell');
    await page.context().close();
  }],
];

// ---- The first visit over a school's line ------------------------------------------
const kLine = { latency: 300, downloadThroughput: 1.5e6 / 8, uploadThroughput: 1.5e6 / 8 };
const kMostBytes = 400 * 1024;
const wasmBytes = fs.statSync(`${webDir}/nebulark.wasm`).size;
const load = {};

const loadChecks = [
  ['a first visit at 1.5 Mbit/s and 300 ms from a compressing server loads the WebAssembly once, under 400 KB', async () => {
    await openPage({ viewport: { width: 1024, height: 768 } });
    await page.addInitScript(() => {
      window.progressSeen = [];
      document.addEventListener('DOMContentLoaded', () => {
        const line = document.getElementById('progress');
        new MutationObserver(() => window.progressSeen.push(line.textContent))
          .observe(line, { childList: true, characterData: true, subtree: true });
      });
    });
    // The page's own requests go at the line's pace (its service worker's,
    // which come after the first frame, are counted too).
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, ...kLine });
    server.gzip = true;
    server.sent = {};
    server.bytes = 0;
    try {
      await page.goto(`${server.base}/`);
      await page.waitForFunction(() => window.nebulark && window.nebulark.frames > 0, null, { timeout: 60_000 });
      load.firstFrameMs = await page.evaluate(() => window.nebulark.firstFrameMs);
      // The service worker has stored the page's files.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30_000 });
      await page.waitForTimeout(500);
    } finally {
      server.gzip = false;
    }
    // Counted by the server: the service worker's requests are not the page's.
    const wire = load.wire = server.bytes;
    load.sent = { ...server.sent };
    const seen = await page.evaluate(() => window.progressSeen);
    load.lastLine = seen.filter((t) => t.startsWith('Loading the presentation:')).pop();
    if ((load.sent['/nebulark.wasm'] || 0) !== 1) throw new Error(`nebulark.wasm was sent ${load.sent['/nebulark.wasm'] || 0} times`);
    if (wire > kMostBytes) throw new Error(`${wire} bytes on the wire, more than ${kMostBytes}`);
  }],
  ['the loading line counts the bytes that came, to the whole file', async () => {
    const want = `Loading the presentation: ${Math.round(wasmBytes / 1024)} KB`;
    if (load.lastLine !== want) throw new Error(`its last figure: ${JSON.stringify(load.lastLine)}, not ${JSON.stringify(want)}`);
  }],
  ['a new version stored while the page runs is offered with a reload', async () => {
    server.workerSuffix = '\n// the next version\n';
    try {
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(() => !document.getElementById('update').hidden, null, { timeout: 30_000 });
      await page.click('#reload');
      await page.waitForFunction(() => window.nebulark && window.nebulark.frames > 0 &&
                                 document.getElementById('update').hidden, null, { timeout: 30_000 });
    } finally {
      server.workerSuffix = '';
    }
    await page.context().close();
  }],
];

// ---- What fit mode costs ---------------------------------------------------------------
// The CPU time of the browser's processes (all of them: the page's, the GPU's,
// the browser's), from /proc, in milliseconds.
function browserCpuMs() {
  let root = null;
  const parent = new Map(), ticks = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').includes(marker)) root = Number(pid);
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(pid), Number(fields[1]));
      ticks.set(Number(pid), Number(fields[11]) + Number(fields[12]));
    } catch (e) { /* gone meanwhile */ }
  }
  if (root === null) return null;
  let sum = 0;
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p)) {
      if (p === root) { sum += t; break; }
    }
  }
  return sum * 10;  // 100 ticks a second
}
const kMeasureMs = 3000;
const cost = [];

// Opens the title at this size and mode and measures the CPU over kMeasureMs
// of its animation.
async function titleCpu(width, height, ratio, mode) {
  await openPage({ viewport: { width, height }, deviceScaleFactor: ratio });
  await page.addInitScript((mode) => window.localStorage.setItem('nebulark.scaleMode', mode), mode);
  await page.goto(`${server.base}/`);
  await page.waitForFunction(() => window.nebulark && window.nebulark.frames > 0, null, { timeout: 60_000 });
  await page.waitForTimeout(500);
  const before = [browserCpuMs(), await page.evaluate(() => window.nebulark.frames)];
  await page.waitForTimeout(kMeasureMs);
  const after = [browserCpuMs(), await page.evaluate(() => [window.nebulark.frames, window.nebulark.waits.length,
                                                             document.getElementById('screen').width])];
  if (after[1][1] > 0) throw new Error('the title reached its key wait during the measure');
  return { cpu: (after[0] - before[0]) / kMeasureMs, fps: (after[1][0] - before[1]) * 1000 / kMeasureMs, canvas: after[1][2] };
}

const costChecks = [
  ['fit mode against whole factors at 1920x1080 and at 1024x768 with pixel ratio 2 (printed, not judged)', async () => {
    if (browserCpuMs() === null) throw new Error('the browser\'s processes cannot be found');
    for (const [width, height, ratio] of [[1920, 1080, 1], [1024, 768, 2]]) {
      const fit = await titleCpu(width, height, ratio, 'fit');
      await page.context().close();
      const whole = await titleCpu(width, height, ratio, 'integer');
      await page.context().close();
      cost.push(`${width}x${height} at ratio ${ratio}: fit ${(fit.cpu * 100).toFixed(0)} % of a core ` +
                `(${fit.fps.toFixed(0)} frames/s, canvas ${fit.canvas} px wide), whole factors ${(whole.cpu * 100).toFixed(0)} % ` +
                `(${whole.fps.toFixed(0)} frames/s, ${whole.canvas} px), fit/whole ${(fit.cpu / whole.cpu).toFixed(2)}`);
    }
  }],
  ['an idle key wait shows no frames', async () => {
    await openPage({ viewport: { width: 1920, height: 1080 } });
    await page.goto(`${server.base}/`);
    await reachWait(1);
    const before = await page.evaluate(() => window.nebulark.frames);
    const cpu = browserCpuMs();
    await page.waitForTimeout(2000);
    const shown = (await page.evaluate(() => window.nebulark.frames)) - before;
    cost.push(`idle key wait: ${shown} frames in 2 s, ${((browserCpuMs() - cpu) / 20).toFixed(0)} % of a core`);
    if (shown !== 0) throw new Error(`${shown} frames shown in 2 s of a key wait`);
    await page.context().close();
  }],
];

const tally = { passed: 0, failed: 0 };
await runChecks('chapters: ', chapterChecks, tally);
await runChecks('phone: ', phoneChecks, tally);
await runChecks('load: ', loadChecks, tally);
await runChecks('cost: ', costChecks, tally);
await runChecks('', [['no errors on the page', async () => {
  if (problems.length) throw new Error(problems.join('; '));
}]], tally);
await browser.close();
server.close();
if (figures.length) console.log(`picture on a phone (CSS pixels): ${figures.join(', ')}`);
for (const line of cost) console.log(`cost: ${line}`);
if (load.wire !== undefined) {
  console.log(`first visit at 1.5 Mbit/s, 300 ms, gzip: ${load.wire} bytes on the wire, first frame after ` +
              `${load.firstFrameMs.toFixed(0)} ms; files sent: ${Object.entries(load.sent).map(([f, n]) => `${f} ${n}`).join(', ')}; ` +
              `the loading line's last figure: ${load.lastLine}`);
}
if (!tally.failed) fs.rmSync(snapDir, { recursive: true, force: true });
console.log(`page: ${tally.passed} tests passed, ${tally.failed} tests failed`);
process.exit(tally.failed ? 1 : 0);
