// The shipped `orvelle` as the desktop starts and ends it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { join } from 'node:path';
import { buildDir } from './support/editor-window.js';

function start(env = process.env) {
  const app = spawn(join(buildDir, 'orvelle'), [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  app.stderr.on('data', (chunk) => (stderr += chunk));
  const ended = once(app, 'exit').then(([code]) => ({ code, stderr }));
  return { app, ended };
}

test('closing the window the way a window manager does ends the app with status 0', async () => {
  const { app, ended } = start();
  const window = execFileSync('xdotool',
    ['search', '--sync', '--onlyvisible', '--pid', String(app.pid), '--name', '^Orvelle$'],
    { encoding: 'utf8', timeout: 60_000 }).trim().split('\n')[0];
  const geometry = execFileSync('xdotool', ['getwindowgeometry', window], { encoding: 'utf8' });
  assert.match(geometry, /Geometry: 1400x950/);

  execFileSync(join(buildDir, 'orvelle-close-window'), [window]);
  const { code } = await ended;
  assert.equal(code, 0);
});

test('without a display the app fails with status 101 and says why', async () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const { code, stderr } = await start(env).ended;
  assert.equal(code, 101);
  assert.match(stderr, /^error while running application: \S/);
});
