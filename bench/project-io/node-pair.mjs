// Node's lenient pair on the same file: JSON.parse of the file's text and
// JSON.stringify(project, null, 2) back, in memory. Prints one JSON line:
// the processor seconds (all of Node's threads, user and system) of every
// call.
//   node node-pair.mjs <project file> [rounds]
import { readFileSync } from "node:fs";

const [path, roundsText = "7"] = process.argv.slice(2);
const text = readFileSync(path, "utf8");
const parse = [];
const stringify = [];
const processorSeconds = () => {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1e6;
};
for (let round = 0; round < Number(roundsText); round++) {
  let start = processorSeconds();
  const project = JSON.parse(text);
  parse.push(processorSeconds() - start);
  start = processorSeconds();
  const again = JSON.stringify(project, null, 2);
  stringify.push(processorSeconds() - start);
  if (again !== text) throw new Error("the fixture is not in Node's own pretty layout");
}
console.log(JSON.stringify({ parse, stringify }));
