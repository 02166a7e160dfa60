// Drags a file from a small GTK window (drag_source.c, as a file manager
// would offer it) onto the editor window at a point of the page, with real
// pointer events from xdotool. Each stage waits for the drag source to say
// that the one before has happened.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { setTimeout as delay } from "node:timers/promises";
import { buildDir } from "./editor-window.js";
import { findWindow, moveWindow, xdotool } from "./x-windows.js";

// No stage of a drag takes a minute; one that does has gone wrong.
const kStageLimitMs = 60_000;

// The lines the drag source has said, and a wait for one of them.
function listenTo(source) {
  const said = [];
  const lines = createInterface({ input: source.stdout });
  lines.on("line", (line) => said.push(line));
  return async (wanted) => {
    const giveUp = new AbortController();
    const givenUp = delay(kStageLimitMs, ["given up"], { signal: giveUp.signal }).catch(() => []);
    try {
      while (!said.includes(wanted)) {
        const [line] = await Promise.race([
          once(lines, "line"),
          once(source, "exit").then(() => ["ended"]),
          givenUp,
        ]);
        if (line === "ended" || line === "given up") {
          throw new Error(`the drag source ${line} before saying ${wanted}; it said: ${said.join(" ")}`);
        }
      }
    } finally {
      giveUp.abort();
    }
  };
}

// Moves the pointer from `from` to `to` in `steps` steps, each once the X
// server has made the last.
async function movePointer([fromX, fromY], [toX, toY], steps = 20) {
  for (let step = 1; step <= steps; step++) {
    xdotool(
      "mousemove",
      "--sync",
      Math.round(fromX + ((toX - fromX) * step) / steps),
      Math.round(fromY + ((toY - fromY) * step) / steps),
    );
  }
}

export async function dragFileOnto(editor, file, [pageX, pageY]) {
  const source = spawn(join(buildDir, "orvelle-drag-source"), [file], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  const heard = listenTo(source);
  try {
    // By its process: the window of a source just ended can still be listed.
    await moveWindow("^drag-source$", 1420, 600, { pid: source.pid });
    const from = await findWindow("^drag-source$", { pid: source.pid });
    const start = [from.x + Math.round(from.width / 2), from.y + Math.round(from.height / 2)];
    const window = await editor.window();
    const end = [window.x + pageX, window.y + pageY];
    xdotool("mousemove", "--sync", ...start);
    xdotool("mousedown", 1);
    // The drag starts once the pointer has left the press by a few pixels.
    await movePointer(start, [start[0] - 30, start[1]], 10);
    await heard("begin");
    await movePointer([start[0] - 30, start[1]], end);
    await heard("accepted");
    xdotool("mouseup", 1);
    await heard("end");
  } finally {
    const ended = once(source, "exit");
    source.kill();
    await ended;
  }
}
