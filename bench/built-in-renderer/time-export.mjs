// Times the export through orvelle-bridge, as the editor calls it, for each
// document with the built-in renderer (no Prince on PATH: Chromium and the
// repair) and with the stand-in Prince (WeasyPrint), in alternating rounds so
// that each sees the same load from the rest of the machine; then the repair
// on its own, in process, on Chromium's raw print of each document. Prints
// the medians: wall-clock, and CPU (user + system) of the bridge and every
// process it waited for.
//   node time-export.mjs BRIDGE REPAIR_BENCH FIXTURE_DIR ROUNDS
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { repoDir } from "../../tests/pdf_check/support/producers.js";

const [bridge, repairBench, dir, rounds] = process.argv.slice(2);
const scratch = mkdtempSync(join(tmpdir(), "orvelle-bench-export-"));
const css = readFileSync(join(dir, "print.css"), "utf8");
const systemPath = "/usr/bin:/bin";
const renderers = {
  "Chromium + repair": systemPath,
  "stand-in Prince": `${join(repoDir, "tests", "stand-ins")}:${systemPath}`,
};

function exportLine(name) {
  const project = JSON.parse(readFileSync(join(dir, `${name}.json`), "utf8"));
  const payload = {
    html: readFileSync(join(dir, `${name}.html`), "utf8"),
    css,
    documentTitle: project.metadata.title,
    pdfUa: true,
    pdfForms: false,
  };
  return (
    JSON.stringify({ command: "export_pdf", dialog: join(scratch, `${name}.pdf`), args: { payload } }) + "\n"
  );
}

const documents = { "12 blocks": exportLine("short"), "100 pages": exportLine("long") };
const times = {};
const timing = join(scratch, "time");
for (let round = 0; round < Number(rounds); round++) {
  for (const [document, line] of Object.entries(documents)) {
    for (const [renderer, path] of Object.entries(renderers)) {
      const name = `export, ${document}, ${renderer}`;
      const run = spawnSync("/usr/bin/time", ["-o", timing, "-f", "%e %U %S", bridge], {
        input: line,
        encoding: "utf8",
        env: { ...process.env, PATH: path },
      });
      const answer = JSON.parse(run.stdout);
      if (!answer.ok) throw new Error(`${name}: ${run.stdout}`);
      const [wall, user, system] = readFileSync(timing, "utf8")
        .trim()
        .split("\n")
        .at(-1)
        .split(" ")
        .map(Number);
      times[name] ??= { wall: [], cpu: [] };
      times[name].wall.push(wall * 1000);
      times[name].cpu.push((user + system) * 1000);
    }
  }
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(`| what | wall, median of ${rounds} | CPU, median |`);
console.log("|---|---|---|");
for (const [name, { wall, cpu }] of Object.entries(times)) {
  console.log(`| ${name} | ${median(wall).toFixed(0)} ms | ${median(cpu).toFixed(0)} ms |`);
}
for (const [document, name] of [
  ["12 blocks", "short"],
  ["100 pages", "long"],
]) {
  const run = spawnSync(repairBench, [join(dir, `${name}-raw.pdf`), join(dir, `${name}.html`), "15"], {
    encoding: "utf8",
  });
  const { median: repairMedian } = JSON.parse(run.stdout);
  console.log(
    `| the repair alone, ${document} (median of 15, in process) | ${repairMedian.toFixed(0)} ms | |`,
  );
}
