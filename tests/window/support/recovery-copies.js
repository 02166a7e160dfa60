// The recovery copies in a state folder as the host names them: each window
// keeps one of its own, recovery-<id>.json.
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";

const copyName = /^recovery-[0-9a-f]{16}\.json$/;

export function recoveryCopies(dir) {
  if (!existsSync(dir)) return [];
  return readdirSync(dir)
    .filter((name) => copyName.test(name))
    .map((name) => join(dir, name));
}

// Where a window that has ended (and so holds no lock) left its copy.
export function leftCopyPath(dir) {
  return join(dir, "recovery-0123456789abcdef.json");
}
