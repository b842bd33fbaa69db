// Plays the browser build in headless Chromium with touch events through the DevTools protocol,
// as a phone would: the page shows its download's progress, then fills the screen, a tap skips the intro (and unlocks the
// sound), the title's play button starts the game, a swipe right stretches the dog along level 0's
// floor and collects its first two gems, the saved store in IndexedDB holds them in the game's
// file format, the page follows a turn to portrait and back, the Back gesture reaches the game
// without leaving the page, a reload of the page brings the gems back, and leaving the game from
// the title's quit question ends it with an offer to play again.
//
//   node touch-play.mjs --site build/web/site --out DIR   (screenshots of every step go to DIR)
import assert from 'node:assert/strict';
import {mkdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {parseArgs} from 'node:util';
import {LANDSCAPE, PORTRAIT, decodePrefs, phone, serve, sleep} from './page.mjs';

const {values: opts} = parseArgs({options: {site: {type: 'string'}, out: {type: 'string'}}});
if (!opts.site || !opts.out) {
  console.error('usage: touch-play.mjs --site DIR --out DIR');
  process.exit(2);
}
mkdirSync(opts.out, {recursive: true});

const server = await serve(opts.site);
const {browser, page} = await phone({args: ['--autoplay-policy=user-gesture-required']});
let passed = 0, failed = 0;
const shot = async (name) => writeFileSync(join(opts.out, name), await page.screenshot());
async function step(name, body) {
  try {
    await body();
    ++passed;
    console.log(`ok - ${name}`);
  } catch (e) {
    ++failed;
    console.log(`not ok - ${name}\n  ${String(e && e.stack ? e.stack : e).split('\n').join('\n  ')}`);
    await shot(`failed-${name.replace(/\W+/g, '-')}.png`).catch(() => {});
    throw e;
  }
}
const gemKeys = (values) => [...values.keys()].filter((k) => /^L0X\d+Y\d+$/.test(k) && values.get(k) === 1);

try {
  await step('the page shows a progress bar while its data downloads, then its first picture fills the phone screen', async () => {
    // A slow connection (about 6 MB/s), so the bar can be seen moving.
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions',
                    {offline: false, latency: 20, downloadThroughput: 6e6, uploadThroughput: 1e6});
    await page.send('Page.navigate', {url: server.url});
    const bar = 'parseFloat(document.getElementById("fill").style.width || "0")';
    await page.waitFor(`${bar} > 5 && ${bar} < 95`, {what: 'the progress bar to move', timeoutMs: 20000});
    await shot('0-loading.png');
    await page.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    await page.firstPicture();
    await page.waitFor('document.getElementById("cover").classList.contains("gone")', {what: 'the cover to go'});
    assert.equal(await page.scene(), 'VornaleIntro');
    const size = await page.evaluate(`[innerWidth, innerHeight, Module.canvas.clientWidth,
        Module.canvas.clientHeight, Module.canvas.width, Module.canvas.height]`);
    assert.deepEqual(size, [844, 390, 844, 390, 844 * 2, 390 * 2], 'canvas CSS and pixel size');
    await shot('1-intro.png');
  });

  await step('a tap skips the intro and starts the sound', async () => {
    // Browsers hold sound back until the first touch; start from there whatever this one allows.
    await page.evaluate('Module.SDL2.audioContext.suspend().then(() => Module.SDL2.audioContext.state)');
    await sleep(300);
    await page.tap(422, 195);
    await page.waitScene('TitleScreen');
    await page.waitFor('Module.SDL2.audioContext.state === "running"', {what: 'the sound to run', timeoutMs: 5000});
    await sleep(1500); // the title's entrance
    await shot('2-title.png');
  });

  await step("the title's play button starts the game", async () => {
    await page.tap(844 * 0.5, 390 * 0.71);
    await page.waitScene('Game');
    await sleep(2500); // the transition, and the dog waking in its basket
    await shot('3-game.png');
  });

  let saved;
  await step('a swipe right stretches the dog and its first gems are saved to IndexedDB', async () => {
    const until = Date.now() + 30000;
    for (let tries = 0; ; ++tries) {
      // A swipe made while the dog still wakes does nothing; the next one counts.
      await page.swipe(300, 200, 500, 200);
      await sleep(250);
      if (tries === 0) await shot('4-swipe.png');
      await sleep(1500);
      const bytes = await page.savedFile('prefs.dat');
      saved = bytes && decodePrefs(bytes);
      if (saved && (saved.values.get('gems collected0') || 0) >= 2) break;
      assert.ok(Date.now() < until, 'no gem of level 0 reached IndexedDB');
    }
    await shot('5-gems.png');
    assert.equal(saved.version, 1);
    assert.ok(gemKeys(saved.values).length >= 2, `gem keys: ${[...saved.values.keys()]}`);
    assert.ok(saved.values.get('total gems') >= 2);
    assert.equal(await page.evaluate('Module.twPrefs.failures'), 0);
  });

  await step('the page follows a turn to portrait and back', async () => {
    await page.send('Emulation.setDeviceMetricsOverride', PORTRAIT);
    await page.waitFor('Module.canvas.width === 780 && Module.canvas.height === 1688',
                       {what: 'the canvas to turn to portrait', timeoutMs: 5000});
    await sleep(500);
    await shot('6-portrait.png');
    await page.send('Emulation.setDeviceMetricsOverride', LANDSCAPE);
    await page.waitFor('Module.canvas.width === 1688 && Module.canvas.height === 780',
                       {what: 'the canvas to turn back to landscape', timeoutMs: 5000});
  });

  await step('the Back gesture pauses the game and stays on the page', async () => {
    const before = await page.send('Page.getNavigationHistory');
    assert.ok(before.currentIndex >= 1, 'the page keeps an entry of its own to step back from');
    const back = before.entries[before.currentIndex - 1];
    await page.send('Page.navigateToHistoryEntry', {entryId: back.id});
    await page.waitFor('Module.twPage.backPresses === 0 && history.state && history.state.tumblewag === "page"',
                       {what: 'the game to take the Back press', timeoutMs: 5000});
    await sleep(800);
    await shot('7-back.png');
    assert.equal(await page.scene(), 'Game');
    assert.equal(await page.evaluate('Module.twPage.running'), true);
    // The next touch puts the guard entry back, so Back works again.
    await page.tap(422, 40);
    await page.waitFor('history.state && history.state.tumblewag === "game"', {what: 'the guard entry', timeoutMs: 5000});
  });

  await step('after a reload the saved store still holds the gems and the game loads them', async () => {
    page.console.length = 0;
    await page.evaluate('window.beforeReload = true');
    await page.send('Page.reload');
    await page.waitFor('!window.beforeReload', {what: 'the page to reload'});
    await page.firstPicture();
    const loaded = page.console.find((l) => /loaded \d+ keys from \/prefs\/prefs\.dat/.test(l));
    assert.ok(loaded, `console: ${page.console.join(' | ')}`);
    const again = decodePrefs(await page.savedFile('prefs.dat'));
    assert.deepEqual(gemKeys(again.values).sort(), gemKeys(saved.values).sort());
    assert.ok(again.values.get('gems collected0') >= 2);
    await sleep(500);
    await shot('8-reloaded.png');
  });

  await step("Back on the title asks to leave; yes ends the game and the page offers another go", async () => {
    await sleep(500);
    await page.tap(422, 195);
    await page.waitScene('TitleScreen');
    await sleep(1500);
    const history = await page.send('Page.getNavigationHistory');
    await page.send('Page.navigateToHistoryEntry', {entryId: history.entries[history.currentIndex - 1].id});
    await sleep(1200);
    await shot('9-quit.png');
    await page.tap(844 * 0.59, 390 * 0.63); // the dialog's yes
    await page.waitFor('Module.twPage.running === false', {what: 'the game to end', timeoutMs: 10000});
    await page.waitFor('getComputedStyle(document.getElementById("again")).display === "block" && ' +
                       '!document.getElementById("cover").classList.contains("gone")', {what: 'the play-again cover'});
    await shot('10-ended.png');
  });

  await step('no script error on the page', async () => {
    assert.deepEqual(page.errors, []);
  });
} catch {
  // Reported by step(); the rest depends on it.
} finally {
  await browser.close();
  server.stop();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
