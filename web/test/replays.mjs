// Plays every solution replay with the desktop build's and the browser build's
// tumblewag-replaystate (the latter under node) and checks that both end in the same state; where
// they part, names the first frame whose state differs.
//   node replays.mjs --desktop EXE --desktop-data DIRS --browser JS --browser-data DIRS --replays DIR
import {execFileSync} from 'node:child_process';
import {readdirSync} from 'node:fs';
import {join} from 'node:path';
import {parseArgs} from 'node:util';

const {values: o} = parseArgs({options: {
  desktop: {type: 'string'}, 'desktop-data': {type: 'string'},
  browser: {type: 'string'}, 'browser-data': {type: 'string'}, replays: {type: 'string'},
}});
for (const k of ['desktop', 'desktop-data', 'browser', 'browser-data', 'replays'])
  if (!o[k]) { console.error(`replays.mjs: --${k} is missing`); process.exit(2); }

const run = (cmd, args) => execFileSync(cmd, args, {encoding: 'utf8', maxBuffer: 1 << 28}).trim().split('\n');
const replays = readdirSync(o.replays).filter((f) => f.endsWith('.replay')).sort();
if (!replays.length) { console.error(`no replays in ${o.replays}`); process.exit(1); }
let passed = 0, failed = 0;
for (const name of replays) {
  const file = join(o.replays, name);
  const desktop = run(o.desktop, ['--data', o['desktop-data'], file, '--trace']);
  const browser = run(process.execPath, [o.browser, '--data', o['browser-data'], file, '--trace']);
  const last = (lines) => lines[lines.length - 1];
  if (last(desktop) === last(browser) && desktop.length === browser.length) {
    ++passed;
    console.log(`ok - ${name}: ${last(desktop)}`);
    continue;
  }
  ++failed;
  const at = desktop.findIndex((line, i) => line !== browser[i]);
  console.log(`not ok - ${name}\n  desktop: ${last(desktop)}\n  browser: ${last(browser)}\n` +
              `  first different line ${at + 1}: desktop "${desktop[at]}", browser "${browser[at]}"\n` +
              `  (both tools' --dump FRAME list every object's values at a frame, to diff)`);
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
