// The resident memory of an idle orvelle-bridge after it has loaded and saved
// one project, read from /proc once the answers are in. Prints one JSON line
// with kilobytes: before any command, and idle after the load and the save.
//   node bridge-idle-memory.mjs <orvelle-bridge> <project file> <saved file>
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { createInterface } from "node:readline";

const [bridgePath, projectPath, savedPath] = process.argv.slice(2);
const bridge = spawn(bridgePath, [], { stdio: ["pipe", "pipe", "inherit"] });
const answers = createInterface({ input: bridge.stdout })[Symbol.asyncIterator]();

const residentKilobytes = () =>
  Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${bridge.pid}/status`, "utf8"))[1]);
const ask = async (command, args, dialog) => {
  bridge.stdin.write(`${JSON.stringify({ command, args, dialog })}\n`);
  const answer = JSON.parse((await answers.next()).value);
  if (!("ok" in answer)) throw new Error(`${command} failed: ${JSON.stringify(answer)}`);
  return answer.ok;
};

// A cancelled load first, so that "before" is a bridge that has answered.
await ask("load_project_dialog", {}, null);
const before = residentKilobytes();
const project = await ask("load_project_dialog", {}, projectPath);
await ask("save_project_dialog", { project }, savedPath);
const idle = residentKilobytes();
bridge.stdin.end();
console.log(JSON.stringify({ before, idle }));
