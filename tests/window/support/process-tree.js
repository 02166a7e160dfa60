// The app and every process it started (the web engine's), ended as a crash
// or a power cut would end them.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";

// Every process on the machine, by id.
export function processIds() {
  return readdirSync("/proc")
    .filter((entry) => /^\d+$/.test(entry))
    .map(Number);
}

// `pid` and every process it started, and those started by them.
export function processTree(pid) {
  const children = new Map();
  for (const id of processIds()) {
    try {
      const stat = readFileSync(`/proc/${id}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      children.set(parent, [...(children.get(parent) ?? []), id]);
    } catch {
      // The process ended while the list was read.
    }
  }
  const tree = [pid];
  for (let index = 0; index < tree.length; index++) tree.push(...(children.get(tree[index]) ?? []));
  return tree;
}

// Sends SIGKILL to `pid` and all its descendants; returns their ids.
export function killProcessTree(pid) {
  const tree = processTree(pid);
  for (const process of tree) {
    try {
      execFileSync("kill", ["-9", String(process)]);
    } catch {
      // Already gone with its parent.
    }
  }
  return tree;
}
