// What the browser tests share: serving the built page, a phone-sized touch page, touches through
// the DevTools protocol's Input domain (the browser's own input path, not script events), and
// reading the saved preferences out of IndexedDB.
import {spawn} from 'node:child_process';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch, openPage} from './cdp.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// web/serve.py on a free loopback port; resolves to {url, stop()}.
export function serve(site) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [join(here, '..', 'serve.py'), '--site', site, '--host', '127.0.0.1',
                                    '--port', '0', '--quiet'], {stdio: ['ignore', 'pipe', 'pipe']});
    // Gone with this process, however it ends.
    process.on('exit', () => child.kill());
    for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));
    let out = '', err = '';
    child.stderr.on('data', (d) => { err += d; });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/localhost:(\d+)\//.exec(out);
      if (m) resolve({url: `http://127.0.0.1:${m[1]}/`, stop: () => child.kill()});
    });
    child.on('exit', (code) => reject(new Error(`serve.py exited (${code}): ${err}`)));
  });
}

export const LANDSCAPE = {width: 844, height: 390, deviceScaleFactor: 2, mobile: true,
                          screenOrientation: {type: 'landscapePrimary', angle: 90}};
export const PORTRAIT = {width: 390, height: 844, deviceScaleFactor: 2, mobile: true,
                         screenOrientation: {type: 'portraitPrimary', angle: 0}};

// A browser with one phone-like page: touch screen, landscape, no mouse.
export async function phone({args = []} = {}) {
  const browser = await launch({args});
  const page = await openPage(browser);
  page.console = [];
  page.errors = [];
  page.on('Runtime.consoleAPICalled', (e) => page.console.push(e.args.map((a) => a.value).join(' ')));
  page.on('Runtime.exceptionThrown', (e) =>
    page.errors.push(e.exceptionDetails.exception?.description || e.exceptionDetails.text));
  await page.send('Emulation.setDeviceMetricsOverride', LANDSCAPE);
  await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  page.tap = async (x, y) => {
    await page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]});
    await sleep(60);
    await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  };
  // A finger drawn from (x0, y0) to (x1, y1) over about a tenth of a second.
  page.swipe = async (x0, y0, x1, y1, steps = 6) => {
    await page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: x0, y: y0, id: 1}]});
    for (let k = 1; k <= steps; ++k) {
      await sleep(16);
      const x = x0 + ((x1 - x0) * k) / steps, y = y0 + ((y1 - y0) * k) / steps;
      await page.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x, y, id: 1}]});
    }
    await sleep(16);
    await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  };
  page.screenshot = async () => {
    const shot = page.send('Page.captureScreenshot', {format: 'png'});
    const late = sleep(10000).then(() => { throw new Error('screenshot timed out'); });
    return Buffer.from((await Promise.race([shot, late])).data, 'base64');
  };
  page.firstPicture = () => page.waitFor('window.Module && Module.twPage && Module.twPage.firstPictureMs >= 0',
                                         {timeoutMs: 60000, what: 'the first picture'});
  page.scene = () => page.evaluate('Module.twPage.scene');
  page.waitScene = (name, timeoutMs = 30000) =>
    page.waitFor(`Module.twPage.scene === ${JSON.stringify(name)}`, {timeoutMs, what: `the ${name} scene`});
  // The bytes of one file of the saved preferences folder as IndexedDB holds it (null: none).
  page.savedFile = (name) => page.evaluate(`new Promise((resolve, reject) => {
      const db = Module.twPrefs.db;
      if (!db) return resolve(null);
      const request = db.transaction('files').objectStore('files').get(${JSON.stringify(name)});
      request.onsuccess = () => resolve(request.result ? Array.from(request.result) : null);
      request.onerror = () => reject(String(request.error));
    })`);
  return {browser, page};
}

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

// The preferences file format: "TWPF", u32 version, u32 count, count x {u32 key length, key,
// i32 value}, u32 CRC-32 of everything before it; all little endian. Throws on anything else.
export function decodePrefs(bytes) {
  const b = Buffer.from(bytes);
  if (b.length < 16 || b.toString('latin1', 0, 4) !== 'TWPF') throw new Error('not a preferences file');
  let crc = 0xffffffff;
  for (let i = 0; i < b.length - 4; ++i) crc = CRC_TABLE[(crc ^ b[i]) & 0xff] ^ (crc >>> 8);
  if (((crc ^ 0xffffffff) >>> 0) !== b.readUInt32LE(b.length - 4)) throw new Error('checksum mismatch');
  const count = b.readUInt32LE(8);
  const out = new Map();
  let at = 12;
  for (let i = 0; i < count; ++i) {
    const length = b.readUInt32LE(at);
    const key = b.toString('utf8', at + 4, at + 4 + length);
    out.set(key, b.readInt32LE(at + 4 + length));
    at += 8 + length;
  }
  if (at !== b.length - 4) throw new Error('entries do not fill the file');
  return {version: b.readUInt32LE(4), values: out};
}
