// Finds top-level windows on the test display with xdotool.
import { execFileSync } from "node:child_process";
import { setTimeout as delay } from "node:timers/promises";

export const xdotool = (...args) =>
  execFileSync("xdotool", args.map(String), { encoding: "utf8", timeout: 30_000 });

// The visible window whose title matches `name` (of process `pid` if given),
// with its position and size. The toolkit creates and destroys windows while
// it starts and while a drag runs, so a window found can be gone when it is
// queried (BadWindow): the search is then made again.
export async function findWindow(name, { pid } = {}) {
  const search = ["search", "--onlyvisible", ...(pid ? ["--pid", pid] : []), "--name", name];
  let lastError;
  for (let attempt = 0; attempt < 300; attempt++) {
    try {
      const id = xdotool(...search)
        .trim()
        .split("\n")[0];
      const geometry = xdotool("getwindowgeometry", id);
      const [, x, y] = geometry.match(/Position: (-?\d+),(-?\d+)/);
      const [, width, height] = geometry.match(/Geometry: (\d+)x(\d+)/);
      return { id, x: Number(x), y: Number(y), width: Number(width), height: Number(height) };
    } catch (error) {
      lastError = error;
      await delay(100);
    }
  }
  throw new Error(`no window named ${name}: ${lastError?.message}`);
}

// Moves the window whose title matches `name` (of process `pid` if given) to
// `x`, `y`; a window found and gone before the move (see findWindow) is
// looked for again.
export async function moveWindow(name, x, y, { pid } = {}) {
  let lastError;
  for (let attempt = 0; attempt < 30; attempt++) {
    const window = await findWindow(name, { pid });
    try {
      xdotool("windowmove", "--sync", window.id, x, y);
      return;
    } catch (error) {
      lastError = error;
      await delay(100);
    }
  }
  throw lastError;
}
