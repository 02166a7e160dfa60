// Runs the built orvelle-check-pdf as a user would.
import { spawnSync } from "node:child_process";
import { join } from "node:path";

const buildDir = process.env.ORVELLE_BUILD_DIR ?? "build";
export const checkerPath = join(buildDir, "orvelle-check-pdf");

export function runChecker(...args) {
  const run = spawnSync(checkerPath, args, { encoding: "utf8" });
  return { status: run.status, signal: run.signal, stdout: run.stdout, stderr: run.stderr };
}

// The checker's JSON report of `pdf`, with the project file when given.
export function checkReport(pdf, projectPath) {
  const run = runChecker(...(projectPath ? ["--project", projectPath] : []), pdf);
  if (run.status !== 0 && run.status !== 1)
    throw new Error(`checker ended with ${run.status}: ${run.stderr}`);
  return { status: run.status, report: JSON.parse(run.stdout) };
}

// id → [result, block] for every check of a report.
export function verdicts(report) {
  return Object.fromEntries(report.checks.map((check) => [check.id, [check.result, check.block]]));
}

export function check(report, id) {
  return report.checks.find((entry) => entry.id === id);
}
