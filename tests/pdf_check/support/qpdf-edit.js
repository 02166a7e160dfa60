// Makes a faulty PDF from a real one: qpdf writes the file's objects as JSON,
// `edit` changes some of them, and qpdf writes them back into a copy.
import { execFileSync } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// `edit` gets a view of the objects and returns nothing; every object it
// touched through `object(ref)` goes into the update.
export function editPdf(input, output, edit) {
  const json = JSON.parse(execFileSync("qpdf", ["--json-output", input, "-"], { maxBuffer: 1 << 28 }));
  const [header, objects] = json.qpdf;
  const touched = new Set();
  const view = {
    object(ref) {
      touched.add(ref);
      return objects[`obj:${ref}`].value;
    },
    catalog() {
      return view.object(objects.trailer.value["/Root"]);
    },
    // The references of every structure element of type `type`.
    elements(type) {
      return Object.keys(objects)
        .filter((key) => key.startsWith("obj:") && objects[key].value?.["/S"] === `/${type}`)
        .map((key) => key.slice(4));
    },
    annotations(subtype) {
      return Object.keys(objects)
        .filter((key) => key.startsWith("obj:") && objects[key].value?.["/Subtype"] === `/${subtype}`)
        .map((key) => key.slice(4));
    },
  };
  edit(view);
  const update = Object.fromEntries([...touched].map((ref) => [`obj:${ref}`, objects[`obj:${ref}`]]));
  const patch = join(mkdtempSync(join(tmpdir(), "orvelle-qpdf-")), "update.json");
  writeFileSync(patch, JSON.stringify({ qpdf: [header, update] }));
  execFileSync("qpdf", [input, output, `--update-from-json=${patch}`]);
}

// The table attributes of a structure element, whichever way it holds them.
export function tableAttributes(element) {
  const attributes = element["/A"];
  const list = Array.isArray(attributes) ? attributes : attributes ? [attributes] : [];
  return list.filter((attribute) => attribute?.["/O"] === "/Table");
}
