// Runs each command once per round, in turn, under GNU time, and prints the
// median wall-clock and CPU (user + system) time of each.
//   node time-commands.mjs CHECKER FIXTURE_DIR ROUNDS
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { standInPrince } from "../../tests/pdf_check/support/producers.js";

const [checker, dir, rounds] = process.argv.slice(2);
const at = (name) => join(dir, name);
const scratch = mkdtempSync(join(tmpdir(), "orvelle-bench-"));
const commands = {
  "orvelle-check-pdf (129 pages)": [checker, "--project", at("long.json"), at("long.pdf")],
  "orvelle-check-pdf without project (129 pages)": [checker, at("long.pdf")],
  "qpdf --check (129 pages)": ["qpdf", "--check", at("long.pdf")],
  "pdfinfo -struct-text (129 pages)": ["pdfinfo", "-struct-text", at("long.pdf")],
  "orvelle-check-pdf (short export, 2 pages)": [checker, "--project", at("short.json"), at("short.pdf")],
  "stand-in Prince (short export)": [
    standInPrince,
    at("short.html"),
    "-o",
    join(scratch, "short.pdf"),
    "--style",
    at("print.css"),
    "--pdf-title=Raport",
    "--pdf-profile=PDF/UA-1",
  ],
};

const times = Object.fromEntries(Object.keys(commands).map((name) => [name, { wall: [], cpu: [] }]));
const timing = join(scratch, "time");
for (let round = 0; round < Number(rounds); round++) {
  for (const [name, command] of Object.entries(commands)) {
    spawnSync("/usr/bin/time", ["-o", timing, "-f", "%e %U %S", ...command], { stdio: "ignore" });
    const [wall, user, system] = readFileSync(timing, "utf8")
      .trim()
      .split("\n")
      .at(-1)
      .split(" ")
      .map(Number);
    times[name].wall.push(wall * 1000);
    times[name].cpu.push((user + system) * 1000);
  }
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(`| command | wall, median of ${rounds} | CPU, median |`);
console.log("|---|---|---|");
for (const [name, { wall, cpu }] of Object.entries(times)) {
  console.log(`| ${name} | ${median(wall).toFixed(0)} ms | ${median(cpu).toFixed(0)} ms |`);
}
