// Times the PDF check on files made to exhaust it, at the sizes given below,
// and prints the CPU time (user + system) and the peak memory of each run, on
// its own and against a project. A run is stopped after TIME_LIMIT seconds.
//   node hostile.mjs CHECKER FIXTURE_DIR [SHAPE ...]
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { hostileShapes } from "../../tests/pdf_check/support/hostile-pdf.js";

const TIME_LIMIT = 120;
const MiB = 1024 * 1024;
const GiB = 1024 * MiB;

// The sizes that took minutes and gigabytes before the bounds, and smaller
// ones of the same shapes, to show the growth.
const runs = [
  ["deepXmp", 20000],
  ["deepXmp", 80000],
  ["deepXmp", 1000000],
  ["xmpBomb", 64 * MiB],
  ["xmpBomb", GiB],
  ["contentBomb", 64 * MiB],
  ["contentBomb", GiB],
  ["sharedContent", 100, 280000],
  ["sharedContent", 1000, 280000],
  ["manyKids", 30000],
  ["manyKids", 300000],
  ["manyKids", 300000, 1],
  ["bigParentTree", 100000],
  ["bigParentTree", 1000000],
  ["bigParentTree", 1000000, 1000],
];

const [checker, dir, ...only] = process.argv.slice(2);
mkdirSync(dir, { recursive: true });
const project = join(dir, "project.json");
const metadata = { title: "Raport", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false };
const block = { id: "b1", type: "heading", level: 1, text: "Raport" };
writeFileSync(project, JSON.stringify({ metadata, blocks: [block] }));

function fixture(shape, args) {
  const path = join(dir, `${shape}-${args.join("x")}.pdf`);
  if (!existsSync(path)) hostileShapes[shape](...args).write(path);
  return path;
}

function measure(args) {
  const timing = join(dir, "time");
  const run = spawnSync(
    "/usr/bin/time",
    ["-o", timing, "-f", "%U %S %M", "timeout", String(TIME_LIMIT), ...args],
    {
      stdio: "ignore",
    },
  );
  const [user, system, peakKb] = readFileSync(timing, "utf8")
    .trim()
    .split("\n")
    .at(-1)
    .split(" ")
    .map(Number);
  const cpu = user + system;
  const ended = run.status === 124 ? `stopped at ${TIME_LIMIT} s` : `exit ${run.status}`;
  return `${cpu.toFixed(2)} s, ${Math.round(peakKb / 1024)} MB (${ended})`;
}

console.log("| file | size | alone | with a project |");
console.log("|---|---|---|---|");
for (const [shape, ...args] of runs) {
  if (only.length > 0 && !only.includes(shape)) continue;
  const path = fixture(shape, args);
  const size = `${(readFileSync(path).length / 1024).toFixed(0)} KB`;
  const alone = measure([checker, path]);
  const withProject = measure([checker, "--project", project, path]);
  console.log(`| ${shape}(${args.join(", ")}) | ${size} | ${alone} | ${withProject} |`);
}
