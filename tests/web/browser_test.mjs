// SPDX-License-Identifier: MIT
// The browser build end to end in headless Chromium: the page is served on
// 127.0.0.1, opened, and driven with real key presses from the title through a
// sub-menu and a topic page to the farewell and the end of the run; a second
// page then tours every screen, one key at each key wait; a phone-sized page
// on a touch screen goes from the title to the galaxy by taps alone. At the
// key waits the picture must be the very one that the headless runner of the
// native build snapshots at the same wait. On the way: the loading line, the
// web app manifest and its icons, the picture filling the page at the usual
// screen sizes, the words of the screen in the live region and the title,
// the keyboard handed to the page, starting again without a reload, the page
// opened again with the network off, a chapter opened from the address
// (#solar), a page opened from the disk or without its WebAssembly saying
// what is wrong, the Big Bang played up to the end of its flash, shown at
// no more than three white blinks a second unless the page's control asks for
// it as drawn, when each white blink must be shown as a frame, and the Pause
// key and the key bar's pause button holding the run without a change to it.
//
//   node browser_test.mjs WEB_DIR NATIVE_BINARY
//
// Prints one line per check, the figures (size of the page's files, time to
// the first frame, pace), and a closing count; exits 1 when a check failed.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { chromium } from 'playwright-core';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const [webDir, nativeBin] = process.argv.slice(2);
if (!webDir || !nativeBin) {
  console.error('usage: node browser_test.mjs WEB_DIR NATIVE_BINARY');
  process.exit(2);
}
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const kTimeoutMs = 60_000;
// The story film runs for about two minutes between two key waits.
const kTourWaitMs = 300_000;
// The real duration of a paced sequence may differ from its virtual one by this much:
// enough for the page's own steps that run during the title (the picture's sizes at
// several window sizes, a second page) on a busy machine, small enough to catch a
// clock that runs at another pace or rushes after a hold-up.
const kPaceTolerance = 0.2;
// The page is kept busy this long in the middle of an animation, as a tab in
// the background or a stalled machine would hold it up.
const kStallMs = 600;

// ---- The headless runner's pictures of the same path ----------------------------
// One snapshot before each key and one at the end: the title's wait (1), the
// introduction (2), the main menu (3), the sub-menu (4), the asteroids page
// (5), the sub-menu again (6), the main menu before each of F5, Left and Tab
// (7 to 9) and before O (10), the sub-menu (11), the asteroids page (12), the
// sub-menu (13), the main menu (14), the opinion bar (15), the farewell (16)
// and the screen as the run ended (17).
const keys = 'Space Space O A Space Q F5 Left Tab O A Space Q E G Space';
// A tour of every screen from the title to the farewell, one key at each key
// wait: snapshot n is the picture at the n-th wait.
const tourKeys = ['Space Space', 'G Space Space Space Space', 'T Space Space', 'P Space Space Space',
                  'O M Space A Space Q', 'C Q', 'S Q', 'H Space', 'Q Space A B A B A B A B A B Space', 'E G Space']
  .join(' ').split(' ');
const snapDir = fs.mkdtempSync(path.join(os.tmpdir(), 'nebulark-web-'));
// Taps alone: any key at the title and the introduction, G for GALAXY.
const tapKeys = 'Space Space G';
// The words of the tour as the native build's --transcript writes them: a
// block for each change, "[Title]" and its lines.
const tourBlocks = [];
{
  const file = path.join(snapDir, 'tour.txt');
  execFileSync(nativeBin, ['--headless', '--keys', tourKeys.join(' '), '--transcript', file], { stdio: 'inherit' });
  for (const block of fs.readFileSync(file, 'utf8').split('\n\n')) {
    const [head, ...lines] = block.split('\n').filter((l) => l !== '');
    if (head) tourBlocks.push({ title: head.replace(/^\[(.*)\]$/, '$1'), lines });
  }
}
for (const [name, script] of [['path', keys], ['tour', tourKeys.join(' ')], ['touch', tapKeys]]) {
  try {
    execFileSync(nativeBin, ['--headless', '--keys', script, '--snap', path.join(snapDir, name)], { stdio: 'inherit' });
  } catch (e) {
    if (e.status !== 3) throw e;  // the taps' run stops at the galaxy's key wait
  }
}
// The solar system opened as a chapter: its first picture is snapshot 1. The
// run ends waiting on the table (status 3: its keys ran out).
const solarRun = spawnSync(nativeBin, ['--headless', '--start', 'solar', '--keys', 'Space', '--snap',
                                       path.join(snapDir, 'solar')], { stdio: 'inherit' });
if (solarRun.status !== 3) throw new Error(`--start solar ended with status ${solarRun.status}`);
// The trace to the title's key wait, times and all, which a paused run must
// give too (without its exit event, which the page has not reached).
const titleTrace = path.join(snapDir, 'title.jsonl');
spawnSync(nativeBin, ['--headless', '--trace', titleTrace], { stdio: 'inherit' });
const titleEvents = fs.readFileSync(titleTrace, 'utf8').split('\n').filter((l) => l && !l.includes('"ev":"exit"'));

// ---- A static server for the page and the snapshots -----------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  let root = webDir, name = url.pathname;
  // The page as published without its WebAssembly.
  if (name.startsWith('/nowasm/')) {
    name = name.slice('/nowasm'.length);
    if (name.endsWith('.wasm')) name = '/missing.wasm';
  }
  if (name.startsWith('/snap/')) {
    root = snapDir;
    name = name.slice('/snap'.length);
  }
  if (name === '/') name = '/index.html';
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(path.resolve(root)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  // As a static server sends them: with their length, which the loading line reads.
  const body = fs.readFileSync(file);
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Content-Length': body.length });
  res.end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
const problems = [];
const outside = [];
// The pages of the keyboard runs share one context, and so what the page keeps in the browser.
const desk = await browser.newContext({ viewport: { width: 1300, height: 1000 } });
async function openPage() {
  const p = await desk.newPage();
  p.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  p.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  p.on('request', (r) => { if (!r.url().startsWith(base)) outside.push(r.url()); });
  // Every text the loading line shows, from the page's first moment.
  await p.addInitScript(() => {
    window.progressSeen = [];
    // Every text the live region takes, in turn, one line per paragraph.
    window.wordsSeen = [];
    document.addEventListener('DOMContentLoaded', () => {
      const region = document.getElementById('words');
      if (region) {
        new MutationObserver(() => window.wordsSeen.push([...region.querySelectorAll('p')].map((p) => p.textContent)))
          .observe(region, { childList: true });
      }
      const line = document.getElementById('progress');
      if (!line) return;
      window.progressSeen.push(line.textContent);
      new MutationObserver(() => window.progressSeen.push(line.textContent))
        .observe(line, { childList: true, characterData: true, subtree: true });
    });
  });
  return p;
}
let page = await openPage();

// ---- Helpers ------------------------------------------------------------------------
const state = () => page.evaluate(() => ({
  waits: window.nebulark.waits.length, waiting: window.nebulark.waiting, ended: window.nebulark.ended,
}));

// Presses a key at a key wait and waits for the next key wait; returns the
// trace from the press on.
async function pressToNextWait(key) {
  const before = (await state()).waits;
  const from = await traceLength();
  await page.keyboard.press(key);
  await page.waitForFunction((before) => window.nebulark.waits.length > before && window.nebulark.waiting,
                             before, { timeout: kTimeoutMs });
  return traceFrom(from);
}

// Waits until the program has begun its n-th key wait (1-based) and waits there.
async function reachWait(n) {
  await page.waitForFunction((n) => window.nebulark && window.nebulark.waits.length >= n && window.nebulark.waiting,
                             n, { timeout: kTimeoutMs });
  const s = await state();
  if (s.waits !== n) throw new Error(`expected key wait ${n}, the program is at wait ${s.waits}`);
}

// The trace lines (parsed) from index `from` on.
const traceFrom = async (from) => (await page.evaluate((from) => window.nebulark.trace.slice(from), from))
  .map((line) => JSON.parse(line));
const traceLength = () => page.evaluate(() => window.nebulark.trace.length);
const screensIn = (events) => events.filter((e) => e.ev === 'screen').map((e) => e.name);
const keysIn = (events) => events.filter((e) => e.ev === 'key').map((e) => e.code);

// The picture against snapshot n of a headless run, pixel by pixel.
async function sameAsSnapshot(n, run = 'path') {
  const name = `/snap/${run}/${String(n).padStart(4, '0')}.png`;
  const result = await page.evaluate(async (url) => {
    const shown = window.nebulark.picture.getContext('2d').getImageData(0, 0, 640, 480).data;
    const blob = await (await fetch(url)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(640, 480);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const expected = ctx.getImageData(0, 0, 640, 480).data;
    let differ = 0, first = null;
    for (let i = 0; i < expected.length; i += 4) {
      if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2]) {
        if (first === null) first = { x: (i / 4) % 640, y: Math.floor(i / 4 / 640) };
        ++differ;
      }
    }
    return { differ, first, width: bitmap.width, height: bitmap.height };
  }, name);
  if (result.width !== 640 || result.height !== 480) throw new Error(`snapshot ${name} is ${result.width}x${result.height}`);
  if (result.differ) {
    const shot = path.join(snapDir, `browser-${run}-${n}.png`);
    fs.writeFileSync(shot, Buffer.from((await page.evaluate(() => window.nebulark.picture.toDataURL()))
      .split(',')[1], 'base64'));
    throw new Error(`${result.differ} pixels differ from ${name}, the first at (${result.first.x}, ${result.first.y}); ` +
                    `the canvas is in ${shot}`);
  }
}

// The live region's lines and the page's title.
const words = () => page.evaluate(() => ({
  lines: [...document.querySelectorAll('#words p')].map((p) => p.textContent),
  live: document.getElementById('words').getAttribute('aria-live'),
  title: document.title,
}));

async function expectWords(lines, title) {
  const w = await words();
  if (w.live !== 'polite') throw new Error(`the live region is ${w.live}, not polite`);
  if (JSON.stringify(w.lines) !== JSON.stringify(lines)) throw new Error(`the live region holds ${JSON.stringify(w.lines)}`);
  if (w.title !== title) throw new Error(`the page's title is ${JSON.stringify(w.title)}, not ${JSON.stringify(title)}`);
}

async function expectScreens(events, names) {
  const seen = screensIn(events);
  for (const name of names) if (!seen.includes(name)) throw new Error(`screen ${name} not entered (entered: ${seen.join(', ')})`);
}

// The picture's and the stage's boxes on the page, in CSS pixels.
const boxes = () => page.evaluate(() => {
  const r = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
  return { canvas: r('screen'), stage: r('stage') };
});
function centred(canvas, stage, where) {
  const offX = canvas.left + canvas.width / 2 - (stage.left + stage.width / 2);
  const offY = canvas.top + canvas.height / 2 - (stage.top + stage.height / 2);
  if (Math.abs(offX) > 1 || Math.abs(offY) > 1) throw new Error(`at ${where} the picture is off centre by ${offX}, ${offY}`);
}

// ---- The checks, in the order of the run ---------------------------------------------
const figures = { sizes: [] };
let mark = 0;

// Presses a key and goes on to key wait n: the screens entered on the way, and
// the canvas there against snapshot n.
async function keyToWait(key, n, screens) {
  mark = await traceLength();
  await page.keyboard.press(key);
  await reachWait(n);
  await expectScreens(await traceFrom(mark), screens);
  await sameAsSnapshot(n);
}

const checks = [
  ['the page loads from its own files and the title animation reaches its key wait', async () => {
    const opened = Date.now();
    await page.goto(`${base}/?trace`);
    await reachWait(1);
    const s = await page.evaluate(() => ({ first: window.nebulark.firstFrameMs, frames: window.nebulark.frames }));
    if (!(s.frames > 0)) throw new Error('no frame shown');
    figures.firstFrameMs = s.first;
    figures.titleRealS = (Date.now() - opened) / 1000;
    await expectScreens(await traceFrom(0), ['ti1']);
    if (outside.length) throw new Error(`loaded from outside: ${outside.join(', ')}`);
  }],
  ['the canvas shows the headless runner\'s picture of the title\'s key wait', () => sameAsSnapshot(1)],
  ['while the WebAssembly loaded, a line told how much had come; it is gone now', async () => {
    const { seen, hidden } = await page.evaluate(() => ({
      seen: window.progressSeen, hidden: document.getElementById('progress').hidden }));
    if (!seen.some((t) => /^Loading the presentation: \d+ %/.test(t))) throw new Error(`the line showed ${JSON.stringify(seen)}`);
    if (!hidden) throw new Error('the loading line is still shown');
  }],
  ['the web app manifest, its icons and the favicon load', async () => {
    const found = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const manifest = await (await fetch(link.href)).json();
      const size = async (url) => {
        const bitmap = await createImageBitmap(await (await fetch(url)).blob());
        return `${bitmap.width}x${bitmap.height}`;
      };
      const icons = [];
      for (const icon of manifest.icons) {
        icons.push({ sizes: icon.sizes, purpose: icon.purpose, drawn: await size(new URL(icon.src, link.href)) });
      }
      const favicon = document.querySelector('link[rel="icon"]');
      return { manifest, icons, favicon: await size(favicon.href) };
    });
    const m = found.manifest;
    const want = { id: 'org.nebulark.Nebulark', name: 'THE NEBULARK', display: 'standalone', start_url: './',
                   theme_color: '#000000', background_color: '#000000' };
    for (const [key, value] of Object.entries(want)) {
      if (m[key] !== value) throw new Error(`manifest ${key} is ${JSON.stringify(m[key])}, not ${JSON.stringify(value)}`);
    }
    if (!m.short_name) throw new Error('the manifest has no short name');
    for (const icon of found.icons) {
      if (icon.drawn !== icon.sizes) throw new Error(`icon ${icon.sizes} is ${icon.drawn}`);
    }
    const kinds = found.icons.map((i) => `${i.sizes} ${i.purpose}`).sort().join(', ');
    if (kinds !== '192x192 any, 512x512 any, 512x512 maskable') throw new Error(`icons: ${kinds}`);
    if (found.favicon !== '32x32') throw new Error(`the favicon is ${found.favicon}`);
  }],
  ['the picture fills the page below its heading at the usual screen sizes, centred, its shape kept', async () => {
    for (const [width, height] of [[1366, 768], [1920, 1080], [1024, 768], [1300, 1000]]) {
      await page.setViewportSize({ width, height });
      await page.waitForTimeout(100);
      const { canvas, stage } = await boxes();
      const want = Math.min(stage.height, stage.width * 3 / 4);
      if (Math.abs(canvas.height - want) > 1 || Math.abs(canvas.width - want * 4 / 3) > 1.5) {
        throw new Error(`at ${width}x${height} the picture is ${canvas.width}x${canvas.height}, not ${want * 4 / 3}x${want}`);
      }
      if (stage.height < height - 70) throw new Error(`at ${width}x${height} the heading takes ${height - stage.height} px`);
      centred(canvas, stage, `${width}x${height}`);
      figures.sizes.push(`${width}x${height}: ${canvas.width.toFixed(0)}x${canvas.height.toFixed(0)}`);
      if (width === 1366 && canvas.height < 600) throw new Error(`on a 1366x768 page the picture is ${canvas.height} px tall`);
    }
  }],
  ['the page\'s control keeps whole factors, and the browser remembers it', async () => {
    await page.setViewportSize({ width: 1366, height: 768 });
    await page.selectOption('#scale-mode', 'integer');
    await page.waitForTimeout(100);
    let { canvas } = await boxes();
    if (canvas.width !== 640 || canvas.height !== 480) throw new Error(`whole factors: the picture is ${canvas.width}x${canvas.height}`);
    await page.setViewportSize({ width: 1400, height: 1100 });
    await page.waitForTimeout(100);
    ({ canvas } = await boxes());
    if (canvas.width !== 1280 || canvas.height !== 960) throw new Error(`whole factors: the picture is ${canvas.width}x${canvas.height}`);
    // A second page of the same browser opens with whole factors. It opens
    // once the title has reached its key wait, so that its start does not
    // hold up the title animation whose pace the next step measures.
    await page.waitForFunction(() => window.nebulark.waits.length >= 1, null, { timeout: kTimeoutMs });
    const other = await desk.newPage();
    await other.goto(`${base}/`);
    await other.waitForFunction(() => window.nebulark, null, { timeout: kTimeoutMs });
    const remembered = await other.evaluate(() => document.getElementById('scale-mode').value);
    await other.close();
    if (remembered !== 'integer') throw new Error(`a second page opens with ${remembered}`);
    await page.selectOption('#scale-mode', 'fit');
    await page.evaluate(() => document.activeElement.blur());
    await page.setViewportSize({ width: 1300, height: 1000 });
  }],
  ['the title animation keeps pace with real time', async () => {
    const { clockStart, wait } = await page.evaluate(() => ({
      clockStart: window.nebulark.clockStart, wait: window.nebulark.waits[0] }));
    const virtualMs = wait.virtual - clockStart.virtual;
    const realMs = wait.real - clockStart.real;
    figures.pace = { virtualMs, realMs, ratio: realMs / virtualMs };
    if (Math.abs(realMs / virtualMs - 1) > kPaceTolerance) {
      throw new Error(`real ${realMs.toFixed(0)} ms for ${virtualMs.toFixed(0)} ms of virtual time`);
    }
  }],
  ['Space opens the introduction', () => keyToWait('Space', 2, ['intro'])],
  ['Space leads through the loading bar to the main menu', () => keyToWait('Space', 3, ['open', 'kj', 'menu'])],
  ['at the main menu the live region holds its items in order with their keys, its prompt and the keys, and the title names it',
    () => expectWords(
      ['THE NEBULARK', 'MAIN MENU', 'C: COSMO THEORY', 'G: GALAXY', 'S: STARS', 'T: THE SOLAR SYS', 'P: PLANET EARTH',
       'O: OTHER RESIDENT', 'H: DIV IVEZEVIV', 'Q: QUIZ', 'E: EXIT', 'press the highlighted character to access...',
       'Press C, G, S, T, P, O, H, Q or E'],
      'THE NEBULARK: Main menu')],
  ['a key whose layout types "щ" on the O key opens the sub-menu of the other residents', async () => {
    mark = await traceLength();
    await page.evaluate(() => {
      for (const type of ['keydown', 'keyup']) window.dispatchEvent(new KeyboardEvent(type, { key: 'щ', code: 'KeyO' }));
    });
    await reachWait(4);
    await expectScreens(await traceFrom(mark), ['other']);
    await sameAsSnapshot(4);
  }],
  ['keys pressed during an animation are queued and read in order', async () => {
    // A opens the asteroids page; Space and Q come while it is still drawing.
    // Space ends the page without a wait of its own, and the sub-menu finds Q
    // waiting and returns to the main menu (which goes on with its loop, no
    // new screen): one key wait for the three keys.
    mark = await traceLength();
    await page.keyboard.press('A');
    await page.keyboard.press('Space');
    await page.keyboard.press('Q');
    await reachWait(5);
    const events = await traceFrom(mark);
    await expectScreens(events, ['aste']);
    const read = keysIn(events);
    if (read.join(',') !== '65,32,81') throw new Error(`keys read: ${read.join(',')}`);
    const typedQ = events.findIndex((e) => e.ev === 'type' && e.code === 81);
    const readSpace = events.findIndex((e) => e.ev === 'key' && e.code === 32);
    if (!(typedQ >= 0 && typedQ < readSpace)) throw new Error('Q was not typed before Space was read');
    await sameAsSnapshot(7);
  }],
  ['Ctrl+Shift+Enter hands the keyboard to the page, whose controls Tab reaches, and takes it back', async () => {
    mark = await traceLength();
    await page.keyboard.press('Control+Shift+Enter');
    const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    const reached = [await focused()];
    await page.keyboard.press('Tab');
    reached.push(await focused());
    await page.keyboard.press('Shift+Tab');
    reached.push(await focused());
    if (reached.join(',') !== 'scale-mode,flashes,scale-mode') throw new Error(`the focus went ${reached.join(', ')}`);
    const typed = (await traceFrom(mark)).filter((e) => e.ev === 'type');
    if (typed.length) throw new Error(`the program got keys while the page had the keyboard: ${typed.map((e) => e.code)}`);
    await page.keyboard.press('Control+Shift+Enter');
    if (await page.evaluate(() => document.activeElement.id) !== 'screen') throw new Error('the picture did not take the keys back');
  }],
  ['function keys, arrows and Tab reach the program, not the browser', async () => {
    await page.evaluate(() => {
      window.prevented = [];
      window.addEventListener('keydown', (e) => window.prevented.push([e.key, e.defaultPrevented]));
    });
    mark = await traceLength();
    for (const key of ['F5', 'ArrowLeft', 'Tab']) await page.keyboard.press(key);
    // Each unknown key redraws the menu, and the codes wait through the redraws.
    // The fifth code read, the menu draws itself again and waits.
    await page.waitForFunction((mark) => window.nebulark.waiting && window.nebulark.trace.slice(mark)
      .filter((l) => l.includes('"ev":"key"')).length >= 5, mark, { timeout: kTimeoutMs });
    const events = await traceFrom(mark);
    const read = keysIn(events);
    if (read.slice(0, 5).join(',') !== '0,63,0,75,9') throw new Error(`keys read: ${read.join(',')}`);
    // Their scan codes (63 '?', 75 'K') are no menu letters: nothing opens.
    if (screensIn(events).length) throw new Error(`the keys opened ${screensIn(events).join(', ')}`);
    const prevented = await page.evaluate(() => window.prevented);
    const kept = prevented.filter(([, p]) => !p).map(([k]) => k);
    if (prevented.length !== 3 || kept.length) throw new Error(`browser actions not suppressed: ${kept.join(', ')}`);
  }],
  ['Alt+Enter switches full screen and types nothing', async () => {
    const s = await state();
    mark = await traceLength();
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 10_000 });
    await page.waitForTimeout(200);
    const typed = (await traceFrom(mark)).filter((e) => e.ev === 'type');
    if (typed.length) throw new Error(`typed: ${typed.map((e) => e.code).join(',')}`);
    const after = await state();
    if (after.ended !== null || after.waits < s.waits) throw new Error('the run was disturbed');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 10_000 });
  }],
  ['on the asteroids page the live region holds its heading and rows', async () => {
    await pressToNextWait('O');
    await sameAsSnapshot(11);
    await pressToNextWait('A');
    await sameAsSnapshot(12);
    await expectWords(['THE NEBULARK', 'ASTEROIDS', 'Asteroids : The small pieces of planet like',
      'material which revolve around the sun, mostly', 'between the orbits of Mars and Jupiter, are',
      'called asteroids. Astronomers believe that the', 'asteroids are rock pieces torn away from other',
      'planets by the gravitational pull of the planet', 'Jupiter.', 'Press any key to go on'], 'THE NEBULARK: Asteroids');
  }],
  ['a page held up in an animation lets the lost time go instead of rushing', async () => {
    // Space ends the asteroids page: the closing wipe and the sub-menu take
    // about four seconds, and the page is kept busy early in them.
    const before = (await state()).waits;
    mark = await traceLength();
    await page.keyboard.press('Space');
    const busy = await page.evaluate((ms) => {
      const running = !window.nebulark.waiting;
      const end = performance.now() + ms;
      while (performance.now() < end) { /* the page's thread held up */ }
      return running;
    }, kStallMs);
    if (!busy) throw new Error('the sub-menu reached its key wait before the page was held up');
    await page.waitForFunction((before) => window.nebulark.waits.length > before && window.nebulark.waiting,
                               before, { timeout: kTimeoutMs });
    const w = await page.evaluate(() => window.nebulark.waits.slice(-2));
    const virtualMs = w[1].virtual - w[0].endVirtual, realMs = w[1].real - w[0].endReal;
    figures.stall = { virtualMs, realMs };
    // Made up by rushing, the real time would equal the virtual time.
    if (realMs - virtualMs < kStallMs * 0.7) {
      throw new Error(`real ${realMs.toFixed(0)} ms for ${virtualMs.toFixed(0)} ms of virtual time after a ${kStallMs} ms hold-up`);
    }
    await sameAsSnapshot(13);
  }],
  ['Q returns to the main menu, E opens the opinion bar and G the farewell', async () => {
    await pressToNextWait('Q');
    await sameAsSnapshot(14);
    await expectScreens(await pressToNextWait('E'), ['exit2']);
    await sameAsSnapshot(15);
    await expectScreens(await pressToNextWait('G'), ['ti2']);
    await sameAsSnapshot(16);
  }],
  ['the farewell\'s key ends the run with status 0 and the page says so', async () => {
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.nebulark.ended !== null, null, { timeout: kTimeoutMs });
    const { ended, line } = await page.evaluate(() => ({
      ended: window.nebulark.ended, line: document.getElementById('keys').textContent }));
    if (ended !== 0) throw new Error(`exit status ${ended}`);
    if (!line.includes('has ended')) throw new Error(`the page says: ${line}`);
    await sameAsSnapshot(17);
  }],
  ['Start again runs the presentation anew in the same page', async () => {
    await page.evaluate(() => { window.samePage = true; });
    const button = page.locator('#restart');
    if (!(await button.isVisible())) throw new Error('no Start again button');
    await button.click();
    await reachWait(1);
    await sameAsSnapshot(1);
    const after = await page.evaluate(() => ({ same: window.samePage === true, shown: !document.getElementById('ending').hidden }));
    if (!after.same) throw new Error('the page was loaded again');
    if (after.shown) throw new Error('the button stays while the presentation runs');
    const { title } = await words();
    if (title !== 'THE NEBULARK: Title') throw new Error(`the page's title is ${title}`);
  }],
  ['after the first visit the page opens again and runs with the network off', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.context().setOffline(true);
    try {
      await page.reload();
      await reachWait(1);
      const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
      if (!controlled) throw new Error('the page is not served by its service worker');
    } finally {
      await page.context().setOffline(false);
    }
    await sameAsSnapshot(1);
  }],
  ['on the red giant\'s page, which polls for a key while its star pulses, the live region reads its rows once they stand', async () => {
    await page.close();
    page = await openPage();
    await page.goto(`${base}/#redgiant`);
    await reachWait(1);
    await expectWords(['CONTRACTING INNER HYDROGEN CORE & EXPANDING He CORE', 'press any key to continue ...',
                       'Press any key to go on'], 'THE NEBULARK: Red giant');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => [...document.querySelectorAll('#words p')].some((p) => p.textContent === 'a RED GIANT STAR.'),
                               null, { timeout: kTimeoutMs });
    const { lines } = await words();
    if (lines[1] !== 'RED GIANT STAR' || lines.length < 20) throw new Error(`the live region holds ${JSON.stringify(lines)}`);
    if (await page.evaluate(() => window.nebulark.waiting)) throw new Error('the page waits for a key instead of polling');
  }],
  ['the quiz says "wrong" and "correct" with its marks, and reads the verdict with the score', async () => {
    await page.close();
    page = await openPage();
    await page.goto(`${base}/#quiz`);
    await reachWait(1);
    await expectWords(['Pulsars are high density', 'N: Neutron stars', 'W: White dwarf', 'Press N or W'], 'THE NEBULARK: Quiz');
    // W is wrong, then H (hydrogen) right; the other eight go unanswered.
    for (const [i, key] of ['W', 'H', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'].entries()) {
      await reachWait(i + 1);
      await page.keyboard.press(key);
    }
    await reachWait(11);
    const seen = await page.evaluate(() => window.wordsSeen);
    const said = (word, question) => seen.some((lines) => lines[0] === question && lines.at(-1) === word);
    if (!said('wrong', 'Pulsars are high density')) throw new Error(`no "wrong" after W: ${JSON.stringify(seen)}`);
    if (!said('correct', 'Fusion of____nuclei is the source of stellar')) throw new Error(`no "correct" after H: ${JSON.stringify(seen)}`);
    const { lines } = await words();
    if (!lines.includes('SCORE :') || !lines.includes('10') || !lines[0].includes('VERY POOR')) {
      throw new Error(`the verdict reads ${JSON.stringify(lines)}`);
    }
  }],
  ['every chapter with a picture has its description read, after its words, and Ctrl+Shift+Space says it again', async () => {
    // Each chapter from its address, a key at each key wait, until the live
    // region has read a description.
    const chapters = ['galaxy', 'solar', 'earth', 'bigbang', 'birth', 'redgiant', 'whitedwarf', 'neutron', 'blackhole',
                      'constellations', 'comets', 'film', 'quiz'];
    for (const chapter of chapters) {
      await page.close();
      page = await openPage();
      await page.goto(`${base}/#${chapter}`);
      const until = Date.now() + kTourWaitMs;
      let described = null;
      while (!described) {
        if (Date.now() > until) throw new Error(`#${chapter}: no description read`);
        const s = await page.evaluate(() => ({
          seen: window.wordsSeen, waiting: window.nebulark && window.nebulark.waiting,
          waits: window.nebulark ? window.nebulark.waits.length : 0 }));
        described = s.seen.find((lines) => lines.some((l) => l.startsWith('Picture: ')));
        if (!described && s.waiting) {
          await page.keyboard.press('Space');
          await page.waitForFunction((n) => window.nebulark.waits.length > n || !window.nebulark.waiting, s.waits);
        } else if (!described) {
          await page.waitForTimeout(200);
        }
      }
      const at = described.findIndex((l) => l.startsWith('Picture: '));
      if (described.slice(at + 1).some((l) => !l.startsWith('Press '))) {
        throw new Error(`#${chapter}: the description is not the last of the screen's words: ${JSON.stringify(described)}`);
      }
      figures.descriptions = (figures.descriptions || 0) + 1;
      if (chapter === 'solar') {
        await reachWait(1);
        await page.keyboard.press('Control+Shift+Space');
        const { lines } = await words();
        if (lines.length !== 1 || lines[0] !== described[at]) throw new Error(`Ctrl+Shift+Space says ${JSON.stringify(lines)}`);
        await page.waitForTimeout(300);
        const s = await state();
        if (s.waits !== 1 || !s.waiting) throw new Error('Ctrl+Shift+Space reached the program');
      }
    }
  }],
  ['axe-core finds no violation on the title, a menu, a text page, a polling page, the quiz and the solar system, desktop and touch', async () => {
    const problems = [];
    const check = async (p, where) => {
      await p.addScriptTag({ path: axePath });
      const result = await p.evaluate(() => window.axe.run(document));
      for (const v of result.violations) problems.push(`${where}: ${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
    };
    const touch = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    for (const [name, context] of [['desktop', desk], ['touch', touch]]) {
      const p = await context.newPage();
      const waitFor = (n) => p.waitForFunction((n) => window.nebulark && window.nebulark.waits.length >= n && window.nebulark.waiting,
                                               n, { timeout: kTimeoutMs });
      await p.goto(`${base}/`);
      await waitFor(1);
      await check(p, `${name} title`);
      await p.keyboard.press('Space');
      await waitFor(2);
      await p.keyboard.press('Space');
      await waitFor(3);
      await check(p, `${name} main menu`);
      for (const [chapter, keys, what] of [['asteroids', [], 'text page'], ['redgiant', ['Space'], 'polling page'],
                                           ['quiz', [], 'quiz'], ['solar', [], 'solar system']]) {
        await p.goto(`${base}/#${chapter}`);
        await waitFor(1);
        for (const key of keys) await p.keyboard.press(key);
        if (keys.length) await p.waitForTimeout(3000);
        await check(p, `${name} ${what}`);
      }
      await p.close();
    }
    await touch.close();
    if (problems.length) throw new Error(problems.join('; '));
  }],
  ['the address #solar opens the solar system as --start solar does', async () => {
    await page.close();
    page = await openPage();
    await page.goto(`${base}/#solar`);
    await reachWait(1);
    await sameAsSnapshot(1, 'solar');
    // No words but the picture's description and the key.
    const { lines, title } = await words();
    if (title !== 'THE NEBULARK: Solar system' || lines.length !== 2 || !lines[0].startsWith('Picture: The planets as seen from the Sun') ||
        lines[1] !== 'Press any key to go on') {
      throw new Error(`the page says ${JSON.stringify({ lines, title })}`);
    }
  }],
  ['Pause holds the title animation: the picture stays, keys and clicks meanwhile are not read, nothing changes', async () => {
    await page.close();
    page = await openPage();
    await page.goto(`${base}/?trace`);
    await page.waitForFunction(() => window.nebulark && window.nebulark.clockStart, null, { timeout: kTimeoutMs });
    await page.waitForTimeout(1500);
    const picture = () => page.evaluate(() => window.nebulark.picture.toDataURL());
    const pausedNote = () => page.evaluate(() => !document.getElementById('paused').hidden);
    await page.keyboard.press('Pause');
    await page.waitForFunction(() => window.nebulark.paused, null, { timeout: kTimeoutMs });
    if (!(await pausedNote())) throw new Error('the heading does not say that the run is paused');
    const held = await picture();
    await page.waitForTimeout(1600);
    if ((await picture()) !== held) throw new Error('the picture changed while paused');
    if ((await state()).waits !== 0) throw new Error('the title animation was over before the pause');
    await page.keyboard.press('x');  // ends the pause, and is not read
    await page.waitForFunction(() => !window.nebulark.paused, null, { timeout: kTimeoutMs });
    if (await pausedNote()) throw new Error('the heading still says paused');
    await page.waitForTimeout(300);
    await page.keyboard.press('Pause');
    await page.waitForFunction(() => window.nebulark.paused, null, { timeout: kTimeoutMs });
    await page.mouse.click(...Object.values(await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    })));
    await page.waitForTimeout(1500);
    if (!(await page.evaluate(() => window.nebulark.paused))) throw new Error('a click on the picture ended the pause');
    await page.keyboard.press('Pause');
    await reachWait(1);
    await sameAsSnapshot(1);
    const lines = await page.evaluate(() => window.nebulark.trace);
    const marks = lines.map((l) => JSON.parse(l)).filter((e) => e.ev === 'pause' || e.ev === 'resume');
    if (marks.map((e) => e.ev).join(' ') !== 'pause resume pause resume') {
      throw new Error(`pause events: ${marks.map((e) => e.ev).join(' ')}`);
    }
    figures.pausedMs = marks[1].real - marks[0].real + marks[3].real - marks[2].real;
    if (figures.pausedMs < 2800) throw new Error(`paused for ${figures.pausedMs} ms in all`);
    const rest = lines.filter((l) => !l.includes('"ev":"pause"') && !l.includes('"ev":"resume"'));
    const differs = rest.findIndex((l, i) => l !== titleEvents[i]);
    if (rest.length !== titleEvents.length || differs >= 0) {
      throw new Error(`the paused run's trace differs from the headless one at line ${differs + 1}: ` +
                      `${rest[differs]} against ${titleEvents[differs]} (${rest.length} and ${titleEvents.length} lines)`);
    }
  }],
  ['a tour of every screen shows the headless runner\'s picture at each key wait, the words and title of the native transcript, and ends with status 0', async () => {
    await page.close();
    page = await openPage();
    await page.goto(`${base}/`);
    let block = 0;
    for (const [i, key] of tourKeys.entries()) {
      await page.waitForFunction((n) => window.nebulark && window.nebulark.waits.length >= n && window.nebulark.waiting,
                                 i + 1, { timeout: kTourWaitMs })
        .catch(() => { throw new Error(`key wait ${i + 1} (for ${key}) never came`); });
      const s = await state();
      if (s.waits !== i + 1) throw new Error(`at key wait ${s.waits}, expected ${i + 1} (for ${key})`);
      await sameAsSnapshot(i + 1, 'tour');
      // At each key wait the page's title and live region hold what the
      // transcript has at that wait: the blocks come in the same order.
      const w = await words();
      const same = (b) => `THE NEBULARK: ${b.title}` === w.title && JSON.stringify(b.lines) === JSON.stringify(w.lines);
      while (block < tourBlocks.length && !same(tourBlocks[block])) ++block;
      if (block === tourBlocks.length) {
        throw new Error(`at key wait ${i + 1} the page says ${JSON.stringify(w)}, which the transcript has not at that point`);
      }
      await page.keyboard.press(key);
    }
    await page.waitForFunction(() => window.nebulark.ended !== null, null, { timeout: kTimeoutMs });
    const { ended } = await state();
    if (ended !== 0) throw new Error(`exit status ${ended}`);
    await sameAsSnapshot(tourKeys.length + 1, 'tour');
    // The story film, from its key to the wait on its credits: a long paced
    // sequence, for the figures.
    const film = tourKeys.indexOf('H');
    const [from, to] = await page.evaluate((i) => window.nebulark.waits.slice(i, i + 2), film);
    figures.film = { realMs: to.real - from.endReal, virtualMs: to.virtual - from.endVirtual };
  }],
  ['the Big Bang\'s flash shows at most three white blinks a second, each blink as drawn when the control asks', async () => {
    // With ?trace=draw the page traces each frame it shows ("frame", its
    // moment and what colour 0 shows). The flash is 50 passes of black for
    // 25 ms and white for no time at all. Played three times from #bigbang:
    // by default; with the page's control at "as drawn", which a second page
    // remembers; and so once more with the browser set to reduce motion,
    // which keeps the safe rate.
    const flash = async () => {
      await page.goto(`${base}/?trace=draw#bigbang`);
      await reachWait(1);
      await page.keyboard.press('Space');
      // Over once the Big Bang has changed the background 101 times: its own
      // black, then the flash's 100; a blink held back shows a little later.
      const changes = () => page.evaluate(() => {
        const t = window.nebulark.trace, start = t.findIndex((l) => l.includes('"name":"bigb"'));
        return start < 0 ? 0 : t.slice(start).filter((l) => l.includes('"ev":"bkcolor"')).length;
      });
      const until = Date.now() + kTimeoutMs;
      while ((await changes()) < 101) {
        if (Date.now() > until) throw new Error('the flash did not end');
        await page.waitForTimeout(500);
      }
      await page.waitForTimeout(600);
      const events = await traceFrom(0);
      await page.close();  // the closing loop would trace its stars without end
      page = await openPage();
      const start = events.findIndex((e) => e.ev === 'screen' && e.name === 'bigb');
      const times = events.slice(start).filter((e) => e.ev === 'bkcolor').map((e) => e.t);
      const shown = events.filter((e) => e.ev === 'frame' && e.t >= times[1] && e.t <= times[100] + 500);
      const blinks = shown.filter((e, i) => e.bk === 15 && (i === 0 || shown[i - 1].bk !== 15)).map((e) => e.t);
      return {
        white: shown.filter((e) => e.bk === 15).length, black: shown.filter((e) => e.bk === 0).length,
        blinks: blinks.length, most: Math.max(0, ...blinks.map((t) => blinks.filter((u) => u >= t && u <= t + 1000).length)),
      };
    };
    await page.close();
    page = await openPage();
    const safe = await flash();
    if (safe.most > 3 || safe.most < 1) throw new Error(`by default ${safe.most} white blinks shown in one second (1 to 3)`);
    await page.goto(`${base}/`);
    await page.waitForFunction(() => window.nebulark, null, { timeout: kTimeoutMs });
    await page.selectOption('#flashes', 'as-drawn');
    const asDrawn = await flash();
    if (asDrawn.white < 30 || asDrawn.black < 20) {
      throw new Error(`as drawn, ${asDrawn.white} white and ${asDrawn.black} black frames shown (at least 30 and 20)`);
    }
    await page.emulateMedia({ reducedMotion: 'reduce' });
    const reduced = await flash();
    if (reduced.most > 3) throw new Error(`with reduced motion ${reduced.most} white blinks shown in one second`);
    await page.goto(`${base}/`);
    const kept = await page.evaluate(() => window.localStorage.getItem('nebulark.flashes'));
    if (kept !== 'as-drawn') throw new Error(`the control's choice kept is ${kept}`);
    await page.evaluate(() => window.localStorage.removeItem('nebulark.flashes'));
    figures.flash = { safe, asDrawn, reduced };
  }],
  ['on a phone\'s touch screen, taps lead from the title to the galaxy and the key bar stands below the picture', async () => {
    await page.close();
    const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    page = await phone.newPage();
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    await page.goto(`${base}/?trace`);
    await page.waitForFunction(() => window.nebulark && window.nebulark.frames > 0, null, { timeout: kTimeoutMs });
    const { canvas, stage } = await boxes();
    if (Math.abs(canvas.width - stage.width) > 1 || Math.abs(canvas.height - stage.width * 3 / 4) > 1) {
      throw new Error(`on the phone the picture is ${canvas.width}x${canvas.height} in a stage ${stage.width} wide`);
    }
    centred(canvas, stage, 'the phone');
    figures.sizes.push(`390x844 (touch): ${canvas.width.toFixed(0)}x${canvas.height.toFixed(0)}`);
    const bar = await page.evaluate(() => {
      const b = document.getElementById('keybar');
      return { hidden: b.hidden, top: b.getBoundingClientRect().top, keys: [...b.querySelectorAll('button')].map((k) => k.textContent) };
    });
    if (bar.hidden || bar.top < canvas.bottom) throw new Error('no key bar below the picture');
    if (!bar.keys.includes('Esc') || !bar.keys.includes('Q')) throw new Error(`the key bar offers ${bar.keys.join(', ')}`);
    // A tap at a picture point: the page point over it.
    const tap = (x, y) => page.touchscreen.tap(canvas.left + (x + 0.5) * canvas.width / 640,
                                               canvas.top + (y + 0.5) * canvas.height / 480);
    await reachWait(1);
    await sameAsSnapshot(1, 'touch');
    for (const [n, x, y, screens] of [[2, 320, 240, ['intro']], [3, 320, 240, ['menu']], [4, 150, 240, ['gal']]]) {
      mark = await traceLength();
      await tap(x, y);
      await reachWait(n);
      await expectScreens(await traceFrom(mark), screens);
      await sameAsSnapshot(n, 'touch');
    }
    // The key bar's pause button holds the run; a tap on the picture then
    // types nothing and does not end the pause; the button does.
    mark = await traceLength();
    await page.tap('#pause');
    await page.waitForFunction(() => window.nebulark.paused, null, { timeout: kTimeoutMs });
    if ((await page.textContent('#pause')) !== 'Go on') throw new Error('the pause button does not offer to go on');
    await tap(320, 240);
    await page.waitForTimeout(300);
    if (!(await page.evaluate(() => window.nebulark.paused))) throw new Error('a tap on the picture ended the pause');
    await page.tap('#pause');
    await page.waitForFunction(() => !window.nebulark.paused, null, { timeout: kTimeoutMs });
    const typed = (await traceFrom(mark)).filter((e) => e.ev === 'type');
    if (typed.length) throw new Error(`${typed.length} keys typed while paused`);
    await page.close();
    await phone.close();
  }],
  ['opened from the disk the page says to serve it over http, with the command', async () => {
    page = await openPage();
    await page.goto(`file://${path.resolve(webDir)}/index.html`);
    const line = await page.evaluate(() => document.getElementById('progress').textContent);
    if (!line.includes('http') || !line.includes('./web.sh')) throw new Error(`the page says: ${line}`);
    await page.close();
  }],
  ['without its WebAssembly the page says that the file is missing', async () => {
    page = await openPage();
    const before = problems.length;
    await page.goto(`${base}/nowasm/`);
    await page.waitForFunction(() => document.getElementById('progress').textContent.includes('missing'), null,
                               { timeout: 10_000 })
      .catch(async () => { throw new Error(`the page says: ${await page.evaluate(() => document.getElementById('progress').textContent)}`); });
    problems.length = before;  // the failed load is reported in the console, as it should
    await page.close();
  }],
  ['no errors on the page', async () => {
    if (problems.length) throw new Error(problems.join('; '));
  }],
];

let passed = 0, failed = 0;
for (const [i, [name, check]] of checks.entries()) {
  if (failed) {
    console.log(`not ok ${i + 1} - ${name} # not run after a failure`);
    ++failed;
    continue;
  }
  try {
    await check();
    console.log(`ok ${i + 1} - ${name}`);
    ++passed;
  } catch (e) {
    console.log(`not ok ${i + 1} - ${name}: ${e.message}`);
    ++failed;
  }
}
await browser.close();
server.close();

const sizes = ['index.html', 'nebulark.js', 'nebulark.wasm', 'manifest.webmanifest', 'sw.js', 'icons/32.png',
               'icons/192.png', 'icons/512.png', 'icons/maskable-512.png']
  .map((f) => [f, fs.statSync(path.join(webDir, f)).size]);
const total = sizes.reduce((sum, [, s]) => sum + s, 0);
console.log(`page files: ${sizes.map(([f, s]) => `${f} ${s} bytes`).join(', ')}; ${total} bytes in all`);
if (figures.sizes.length) console.log(`picture on the page (CSS pixels): ${figures.sizes.join(', ')}`);
if (figures.firstFrameMs != null) console.log(`first frame: ${figures.firstFrameMs.toFixed(0)} ms after the page was opened`);
if (figures.pace) {
  const p = figures.pace;
  console.log(`pace: title animation ${p.realMs.toFixed(1)} ms real for ${p.virtualMs.toFixed(1)} ms virtual ` +
              `(${((p.ratio - 1) * 100).toFixed(2)} %)`);
}
if (figures.pausedMs) {
  console.log(`pause: the title animation held ${figures.pausedMs.toFixed(0)} ms in two pauses, its trace a headless run's`);
}
if (figures.film) {
  const f = figures.film;
  console.log(`pace: story film ${f.realMs.toFixed(1)} ms real for ${f.virtualMs.toFixed(1)} ms virtual ` +
              `(${((f.realMs / f.virtualMs - 1) * 100).toFixed(2)} %)`);
}
if (figures.flash) {
  const { safe, asDrawn, reduced } = figures.flash;
  console.log(`flash by default: ${safe.blinks} white blinks (${safe.white} white and ${safe.black} black frames), at most ${safe.most} in a second`);
  console.log(`flash as drawn: ${asDrawn.white} white and ${asDrawn.black} black frames shown in the Big Bang's 50 passes`);
  console.log(`flash as drawn with reduced motion: ${reduced.blinks} white blinks, at most ${reduced.most} in a second`);
}
if (figures.stall) {
  console.log(`hold-up: the closing wipe and the sub-menu took ${figures.stall.realMs.toFixed(0)} ms real for ` +
              `${figures.stall.virtualMs.toFixed(0)} ms virtual after ${kStallMs} ms held up`);
}
if (!failed) fs.rmSync(snapDir, { recursive: true, force: true });
console.log(`browser: ${passed} tests passed, ${failed} tests failed out of ${checks.length}`);
process.exit(failed ? 1 : 0);
