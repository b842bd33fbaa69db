#!/usr/bin/env node
// Measures the browser build in headless Chromium (software WebGL, a 844x390 phone at 2x):
//   - download: bytes over the wire for the whole page (gzip where the server has a copy), and for
//     the wasm plus the data package alone;
//   - first picture: navigation start to the game's first drawn frame, in a fresh browser (cold:
//     no cached compiled code) and on a reload (warm); --runs of each, median and range;
//   - frame time: the engine's own work per frame (between Emscripten's pre- and post-main-loop
//     hooks) and the interval between frames, over the intro, the title and level 0 with a swipe
//     every second.
// Usage: tools/web/bench.mjs [--site build/web/site] [--runs 5] [--seconds 10]
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {parseArgs} from 'node:util';
import {phone, serve, sleep} from '../../web/test/page.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const {values: opts} = parseArgs({options: {
  site: {type: 'string', default: join(root, 'build', 'web', 'site')},
  runs: {type: 'string', default: '5'},
  seconds: {type: 'string', default: '10'},
}});
const runs = Number(opts.runs), seconds = Number(opts.seconds);

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const quantile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };
const ms = (x) => `${x.toFixed(1)} ms`;
const mb = (x) => `${(x / 1e6).toFixed(2)} MB (${x} bytes)`;

const server = await serve(opts.site);
const firstPicture = async (page) => page.evaluate('Module.twPage.firstPictureMs');

// Cold: a new browser (empty profile, empty caches) per run. The first run also counts the bytes.
const cold = [], warm = [];
let wire = null;
for (let i = 0; i < runs; ++i) {
  const {browser, page} = await phone();
  const bytes = new Map();
  const urls = new Map();
  if (i === 0) {
    await page.send('Network.enable');
    page.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
    page.on('Network.loadingFinished', (e) => bytes.set(urls.get(e.requestId), e.encodedDataLength));
  }
  await page.send('Page.navigate', {url: server.url});
  await page.firstPicture();
  cold.push(await firstPicture(page));
  if (i === 0) {
    await sleep(500);
    wire = bytes;
  }
  await page.evaluate('window.beforeReload = true');
  await page.send('Page.reload');
  await page.waitFor('!window.beforeReload');
  await page.firstPicture();
  warm.push(await firstPicture(page));
  await browser.close();
}

// Frame time over a play session.
const {browser, page} = await phone();
await page.send('Page.addScriptToEvaluateOnNewDocument', {source: `
  window.twFrames = {work: [], interval: [], last: -1, start: 0};
  window.addEventListener('DOMContentLoaded', () => {
    const f = window.twFrames;
    Module.preMainLoop = () => { f.start = performance.now(); };
    Module.postMainLoop = () => {
      const now = performance.now();
      f.work.push(now - f.start);
      if (f.last >= 0) f.interval.push(f.start - f.last);
      f.last = f.start;
    };
  });`});
await page.send('Page.navigate', {url: server.url});
await page.firstPicture();
await sleep(800);
await page.tap(422, 195);
await page.waitScene('TitleScreen');
await sleep(1500);
await page.tap(422, 277);
await page.waitScene('Game');
await sleep(2500);
await page.evaluate('twFrames.work.length = 0; twFrames.interval.length = 0; twFrames.last = -1');
for (let s = 0; s < seconds; ++s) {
  await page.swipe(s % 2 ? 500 : 300, 200, s % 2 ? 300 : 500, 200);
  await sleep(1000);
}
const frames = await page.evaluate('({work: twFrames.work, interval: twFrames.interval})');
await browser.close();
server.stop();

let total = 0, core = 0;
const rows = [];
for (const [url, n] of wire) {
  const name = url.split('/').pop() || 'index.html';
  total += n;
  if (/tumblewag(-data)?\.(wasm|data)$/.test(name)) core += n;
  rows.push(`  ${name.padEnd(24)} ${String(n).padStart(10)} bytes`);
}
console.log('download (bytes over the wire, first visit):');
console.log(rows.sort().join('\n'));
console.log(`  wasm + data ${mb(core)}; whole page ${mb(total)}`);
const range = (xs) => `median ${ms(median(xs))} (${ms(Math.min(...xs))} - ${ms(Math.max(...xs))}, ${xs.length} runs)`;
console.log(`first picture, fresh browser: ${range(cold)}`);
console.log(`first picture, reload:        ${range(warm)}`);
console.log(`frame work over ${seconds} s of level 0 (${frames.work.length} frames): median ${ms(median(frames.work))}, ` +
            `p95 ${ms(quantile(frames.work, 0.95))}, p99 ${ms(quantile(frames.work, 0.99))}, worst ${ms(Math.max(...frames.work))}`);
console.log(`frame interval: median ${ms(median(frames.interval))}, p99 ${ms(quantile(frames.interval, 0.99))}`);
