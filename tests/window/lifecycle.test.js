// The shipped `orvelle` as the desktop starts and ends it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { join } from 'node:path';
import { buildDir } from './support/editor-window.js';
import { findWindow } from './support/x-windows.js';

// `signal` ends the app when the test ends, passed or not.
function start(signal, env = process.env) {
  const app = spawn(join(buildDir, 'orvelle'), [], { env, signal, stdio: ['ignore', 'ignore', 'pipe'] });
  app.on('error', () => {});
  let stderr = '';
  app.stderr.on('data', (chunk) => (stderr += chunk));
  const ended = once(app, 'exit').then(([code]) => ({ code, stderr }));
  return { app, ended };
}

test('closing the window the way a window manager does ends the app with status 0', async (t) => {
  const { app, ended } = start(t.signal);
  const window = await findWindow('^Orvelle$', { pid: app.pid });
  assert.equal(`${window.width}x${window.height}`, '1400x950');

  execFileSync(join(buildDir, 'orvelle-close-window'), [window.id]);
  const { code } = await ended;
  assert.equal(code, 0);
});

test('without a display the app fails with status 101 and says why', async (t) => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const { code, stderr } = await start(t.signal, env).ended;
  assert.equal(code, 101);
  assert.match(stderr, /^error while running application: \S/);
});
