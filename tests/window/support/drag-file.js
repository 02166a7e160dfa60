// Drags a file from a small GTK window (drag_source.c, as a file manager
// would offer it) onto the editor window at a point of the page, with real
// pointer events from xdotool.
import { spawn } from "node:child_process";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { buildDir } from "./editor-window.js";
import { moveWindow, xdotool } from "./x-windows.js";

export async function dragFileOnto(editor, file, [pageX, pageY]) {
  const source = spawn(join(buildDir, "orvelle-drag-source"), [file], { stdio: "ignore" });
  try {
    await moveWindow("^drag-source$", 1420, 600);
    const window = await editor.window();
    const [startX, startY] = [1480, 650];
    const [endX, endY] = [window.x + pageX, window.y + pageY];
    await delay(300);
    xdotool("mousemove", "--sync", startX, startY);
    xdotool("mousedown", 1);
    for (let step = 1; step <= 20; step++) {
      xdotool(
        "mousemove",
        Math.round(startX + ((endX - startX) * step) / 20),
        Math.round(startY + ((endY - startY) * step) / 20),
      );
      await delay(30);
    }
    await delay(300);
    xdotool("mouseup", 1);
    await delay(1500);
  } finally {
    source.kill();
  }
}
