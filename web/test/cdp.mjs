// A small DevTools-protocol client for headless Chromium over --remote-debugging-pipe (no network
// port, no packages): launch(), then send(method, params, sessionId) and on(event, handler).
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {delimiter, join} from 'node:path';
import {accessSync, constants} from 'node:fs';

// The browser: $CHROMIUM, else chromium or chromium-browser on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

export async function launch({args = []} = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'tumblewag-chromium-'));
  const flags = [
    '--headless', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
    // This machine's network is closed: no background fetches, updates or sync.
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--disable-extensions',
    // WebGL on the CPU, as on a machine without a GPU.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    ...args,
  ];
  // Chromium refuses to start as root with its sandbox; only then is it turned off.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  // In a process group of its own, so that closing ends its helper processes too.
  const child = spawn(findChromium(), [...flags, 'about:blank'],
                      {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true});
  process.on('exit', () => {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {} // already gone
  });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-20000); });
  const toBrowser = child.stdio[3], fromBrowser = child.stdio[4];
  let nextId = 1, buffer = '';
  const waiting = new Map(), listeners = [];
  const exited = new Promise((resolve) => child.on('exit', resolve));
  fromBrowser.on('data', (chunk) => {
    buffer += chunk.toString('utf8');
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (message.id !== undefined && waiting.has(message.id)) {
        const {resolve, reject, method} = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const l of listeners) if (l.method === message.method) l.handler(message.params, message.sessionId);
      }
    }
  });
  child.on('exit', () => {
    for (const {reject, method} of waiting.values()) reject(new Error(`${method}: browser exited\n${stderr}`));
    waiting.clear();
  });
  const browser = {
    send(method, params = {}, sessionId = undefined) {
      const id = nextId++;
      const message = {id, method, params};
      if (sessionId) message.sessionId = sessionId;
      return new Promise((resolve, reject) => {
        waiting.set(id, {resolve, reject, method});
        toBrowser.write(JSON.stringify(message) + '\0');
      });
    },
    on(method, handler) { listeners.push({method, handler}); },
    stderr: () => stderr,
    async close() {
      try {
        await Promise.race([browser.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
      } catch {}
      if (child.exitCode === null) child.kill('SIGKILL');
      await exited;
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {} // the group is already gone
      for (let tries = 0; ; ++tries) {
        try {
          rmSync(profile, {recursive: true, force: true});
          break;
        } catch (e) {
          if (tries >= 20) throw e;
          await new Promise((r) => setTimeout(r, 100));
        }
      }
    },
  };
  return browser;
}

// Opens a page and returns a handle whose calls go to that page's session.
export async function openPage(browser) {
  const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
  const page = {
    sessionId,
    send: (method, params = {}) => browser.send(method, params, sessionId),
    on: (method, handler) => browser.on(method, (p, s) => { if (s === sessionId) handler(p); }),
    async evaluate(expression) {
      const r = await page.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
      if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
      return r.result.value;
    },
    async waitFor(expression, {timeoutMs = 30000, what = expression} = {}) {
      const until = Date.now() + timeoutMs;
      let lastError = null;
      for (;;) {
        try {
          const value = await page.evaluate(expression);
          if (value) return value;
        } catch (e) {
          // A page in the middle of loading has no context to evaluate in yet: try again.
          lastError = e;
        }
        if (Date.now() > until) throw new Error(`timed out waiting for ${what}${lastError ? ` (${lastError.message})` : ''}`);
        await new Promise((r) => setTimeout(r, 50));
      }
    },
  };
  await page.send('Page.enable');
  await page.send('Runtime.enable');
  return page;
}
