// The browser build's HTTP client (engine/platform/WebHttpClient.cpp over fetch) keeps the desktop
// client's limits and checks: runs tumblewag-httpcheck under node against a loopback server and
// judges each case's line.   node http.mjs build/web/node/tumblewag-httpcheck.js
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {createServer} from 'node:http';

const program = process.argv[2];
if (!program) { console.error('usage: http.mjs TUMBLEWAG_HTTPCHECK_JS'); process.exit(2); }

const stalled = [];
const server = createServer((req, res) => {
  switch (req.url) {
    case '/ok': res.writeHead(200, {'Content-Type': 'text/plain'}); res.end('hello'); break;
    case '/redirect': res.writeHead(302, {Location: '/ok'}); res.end(); break;
    case '/missing': res.writeHead(404); res.end('nope'); break;
    case '/big-announced': res.writeHead(200, {'Content-Length': 5000}); res.end('x'.repeat(5000)); break;
    case '/exactly-1000': res.writeHead(200); res.end('y'.repeat(1000)); break;
    case '/big-chunked': // no length announced: only counting the body stops it
      res.writeHead(200);
      for (let i = 0; i < 10; ++i) res.write('z'.repeat(500));
      res.end();
      break;
    case '/slow-body': res.writeHead(200); res.write('partial'); stalled.push(res); break;
    case '/stall': stalled.push(res); break;
    default: res.writeHead(500); res.end();
  }
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}`;

const output = await new Promise((resolve) => {
  execFile(process.execPath, [program, base], {timeout: 60000}, (error, stdout, stderr) =>
    resolve({error, stdout, stderr}));
});
for (const res of stalled) res.destroy();
server.close();

const lines = new Map();
for (const line of output.stdout.trim().split('\n')) {
  const m = /^(\S+) done=(\d) error=(\d) status=(\d+) bytes=(\d+) body=(.*?) why=(.*)$/.exec(line);
  if (m) lines.set(m[1], {done: m[2] === '1', error: m[3] === '1', status: +m[4], bytes: +m[5], body: m[6], why: m[7]});
}
const expect = {
  ok: {error: false, status: 200, bytes: 5, body: 'hello'},
  redirect: {error: false, status: 200, body: 'hello'},
  missing: {error: true, status: 404, bytes: 0, why: 'HTTP status 404'},
  announced_over_cap: {error: true, bytes: 0, why: 'body larger than 1000 bytes'},
  streamed_over_cap: {error: true, bytes: 0, why: 'body larger than 1000 bytes'},
  exactly_the_cap: {error: false, status: 200, bytes: 1000},
  no_answer: {error: true, bytes: 0, why: 'connection timed out'},
  body_never_ends: {error: true, bytes: 0, why: 'timed out'},
  refused_scheme: {error: true, status: 0, why: 'refused address: only http and https are fetched'},
  cancelled: {error: true, bytes: 0, why: 'cancelled'},
};
let passed = 0, failed = 0;
for (const [name, want] of Object.entries(expect)) {
  try {
    const got = lines.get(name);
    assert.ok(got, `no line for ${name}; output:\n${output.stdout.slice(-2000)}${output.stderr.slice(-2000)}`);
    assert.equal(got.done, true);
    for (const [k, v] of Object.entries(want)) assert.equal(got[k], v, `${name}.${k}`);
    ++passed;
    console.log(`ok - ${name}`);
  } catch (e) {
    ++failed;
    console.log(`not ok - ${name}: ${e.message}`);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
