// SPDX-License-Identifier: MIT
// The browser build's short round in the two other engines: WebKit (Debian's
// WebKitWebDriver driving its MiniBrowser, through selenium-webdriver; it needs
// an X display, which tests/web/run.sh gives it with Xvfb) and Firefox ESR
// (headless, through puppeteer-core over WebDriver BiDi). The full tour stays
// with Chromium (browser_test.mjs); here each engine shows the first frame and
// the title's key wait, goes on by a tap and by a key to the main menu, whose
// picture and live region must be as in Chromium, registers the service
// worker and opens again with the server gone, and opens a chapter from the
// address. Each picture is compared with the headless runner's snapshot of the
// same moment.
//
//   node engines_test.mjs WEB_DIR NATIVE_BINARY [webkit|firefox ...]
//
// Prints one line per check and, per engine, the time to the first frame and
// the title's pace; exits 1 when a check failed.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder, By } from 'selenium-webdriver';
import { reachWait as reach, runChecks, sameAsSnapshot as same, serve, snapshots } from './common.mjs';

const [webDir, nativeBin, ...only] = process.argv.slice(2);
if (!webDir || !nativeBin) {
  console.error('usage: node engines_test.mjs WEB_DIR NATIVE_BINARY [webkit|firefox ...]');
  process.exit(2);
}
const engines = only.length ? only : ['webkit', 'firefox'];
const kTimeoutMs = 60_000;
// As in browser_test.mjs: the title's real duration against its virtual one.
const kPaceTolerance = 0.2;

// Key waits 1 to 3 of a headless run: the title, the introduction, the main
// menu; and the solar system opened as a chapter (its wait 1).
const snapDir = snapshots(nativeBin, [['path', ['--keys', 'Space Space']], ['solar', ['--start', 'solar', '--keys', '']]]);
const server = await serve(webDir, snapDir);
const base = server.base;

// ---- The two drivers behind one small interface -------------------------------------
// run(fn, arg): fn's source run in the page with arg, its (awaited) result back.
// goto, key (one key's name as the page's KeyboardEvent.key has it), tap at a
// picture point, close.
const freePort = () => new Promise((resolve) => {
  const s = net.createServer();
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});

async function openWebKit() {
  const binary = fs.readdirSync('/usr/lib', { withFileTypes: true })
    .filter((d) => d.isDirectory())
    .flatMap((d) => ['webkit2gtk-4.1', 'webkit2gtk-4.0'].map((w) => path.join('/usr/lib', d.name, w, 'MiniBrowser')))
    .find((f) => fs.existsSync(f));
  if (!binary) throw new Error('no MiniBrowser (Debian package libwebkit2gtk-4.1-0)');
  const port = await freePort();
  const service = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore' });
  const until = Date.now() + 10_000;
  for (;;) {
    const up = await new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); resolve(true); }).on('error', () => resolve(false));
    });
    if (up) break;
    if (Date.now() > until) throw new Error('WebKitWebDriver did not start');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary, args: ['--automation'] },
  }).build();
  await driver.manage().setTimeouts({ script: kTimeoutMs });
  return {
    name: 'WebKit',
    goto: (url) => driver.get(url),
    // The result as JSON, which the driver hands back whole.
    run: async (fn, arg) => JSON.parse(await driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       Promise.resolve((${fn})(arguments[0])).then((v) => done(JSON.stringify(v === undefined ? null : v)),
                                                   (e) => done(JSON.stringify({ thrown: String(e) })));`, arg)),
    key: (key) => driver.actions().sendKeys(key).perform(),
    tap: async (x, y) => {
      const canvas = await driver.findElement(By.id('screen'));
      const r = await driver.executeScript('return arguments[0].getBoundingClientRect().toJSON()', canvas);
      // From the canvas's centre, in whole CSS pixels.
      await driver.actions().move({ origin: canvas, x: Math.round((x + 0.5) * r.width / 640 - r.width / 2),
                                    y: Math.round((y + 0.5) * r.height / 480 - r.height / 2) })
        .press().release().perform();
    },
    close: async () => {
      try { await driver.quit(); } finally { service.kill(); }
    },
  };
}

async function openFirefox() {
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
                                           headless: true });
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  return {
    name: 'Firefox',
    goto: (url) => page.goto(url),
    run: (fn, arg) => page.evaluate(`Promise.resolve((${fn})(${JSON.stringify(arg)}))`),
    key: (key) => page.keyboard.press(key),
    tap: async (x, y) => {
      const r = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
      await page.mouse.click(r.left + (x + 0.5) * r.width / 640, r.top + (y + 0.5) * r.height / 480);
    },
    close: () => browser.close(),
  };
}

// ---- The checks ------------------------------------------------------------------
const reachWait = (b, n) => reach(b.run, n);
const sameAsSnapshot = (b, n, run = 'path') => same(b.run, n, run);

const mainMenuWords = ['THE NEBULARK', 'MAIN MENU', 'C: COSMO THEORY', 'G: GALAXY', 'S: STARS', 'T: THE SOLAR SYS',
  'P: PLANET EARTH', 'O: OTHER RESIDENT', 'H: DIV IVEZEVIV', 'Q: QUIZ', 'E: EXIT', 'press the highlighted character to access...',
  'Press C, G, S, T, P, O, H, Q or E'];

function checksFor(b, figures) {
  return [
    ['the first frame comes and the title reaches its key wait, at the pace of real time', async () => {
      await b.goto(`${base}/`);
      await reachWait(b, 1);
      const s = await b.run(() => ({ frames: window.nebulark.frames, first: window.nebulark.firstFrameMs,
                                     start: window.nebulark.clockStart, wait: window.nebulark.waits[0] }));
      if (!(s.frames > 0)) throw new Error('no frame shown');
      figures.firstFrameMs = s.first;
      figures.pace = (s.wait.real - s.start.real) / (s.wait.virtual - s.start.virtual);
      if (Math.abs(figures.pace - 1) > kPaceTolerance) {
        throw new Error(`real ${(s.wait.real - s.start.real).toFixed(0)} ms for ` +
                        `${(s.wait.virtual - s.start.virtual).toFixed(0)} ms of virtual time`);
      }
    }],
    ['the title\'s key wait shows the headless runner\'s picture', () => sameAsSnapshot(b, 1)],
    ['a tap on the picture goes on to the introduction', async () => {
      await b.tap(320, 240);
      await reachWait(b, 2);
      await sameAsSnapshot(b, 2);
    }],
    ['Space leads to the main menu, its picture and its live region as the headless runner\'s', async () => {
      await b.key(' ');
      await reachWait(b, 3);
      await sameAsSnapshot(b, 3);
      const lines = await b.run(() => [...document.querySelectorAll('#words p')].map((p) => p.textContent));
      if (JSON.stringify(lines) !== JSON.stringify(mainMenuWords)) throw new Error(`the live region holds ${JSON.stringify(lines)}`);
    }],
    ['the service worker registers, and the page opens again with the server gone', async () => {
      const active = await b.run(() => navigator.serviceWorker.ready.then((r) => r.active !== null));
      if (active !== true) throw new Error(`no active service worker (${JSON.stringify(active)})`);
      server.offline = true;
      try {
        await b.goto(`${base}/`);
        await reachWait(b, 1);
        if (!(await b.run(() => navigator.serviceWorker.controller !== null))) throw new Error('the page is not served by its service worker');
      } finally {
        server.offline = false;
      }
      await sameAsSnapshot(b, 1);
    }],
    ['the address #solar opens the solar system as --start solar does', async () => {
      await b.goto('about:blank');
      await b.goto(`${base}/#solar`);
      await reachWait(b, 1);
      await sameAsSnapshot(b, 1, 'solar');
    }],
  ];
}

const tally = { passed: 0, failed: 0 };
const summary = [];
for (const engine of engines) {
  const figures = {};
  let b = null;
  try {
    b = await (engine === 'webkit' ? openWebKit() : engine === 'firefox' ? openFirefox()
      : Promise.reject(new Error(`no engine ${engine} (webkit, firefox)`)));
  } catch (e) {
    console.log(`not ok - ${engine}: the browser did not start: ${e.message}`);
    ++tally.failed;
    continue;
  }
  await runChecks(`${b.name}: `, checksFor(b, figures), tally);
  await b.close().catch(() => {});
  if (figures.pace) {
    summary.push(`${b.name}: first frame ${figures.firstFrameMs.toFixed(0)} ms after the page was opened, ` +
                 `title pace ${((figures.pace - 1) * 100).toFixed(2)} %`);
  }
}
server.close();
for (const line of summary) console.log(line);
if (!tally.failed) fs.rmSync(snapDir, { recursive: true, force: true });
console.log(`engines: ${tally.passed} tests passed, ${tally.failed} tests failed`);
process.exit(tally.failed ? 1 : 0);
