// Small tagged PDFs built object by object and written by qpdf from its JSON
// form (`qpdf --json-input`), so that each file shows one rule and nothing
// else. A new TinyPdf is a whole conforming file: catalog with MarkInfo, Lang
// "pl", DisplayDocTitle and XMP (pdfuaid:part 1, dc:title "Raport"), pages
// with a structure tree whose root holds one Document element, and a Type 3
// font (embedded by its nature) with a ToUnicode map made from the text shown.
// Tests add elements and content to it, or break a part of it, then write it.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const pdfString = (text) => `u:${text}`;

export function xmpPacket({ part = "1", title = "Raport" } = {}) {
  const partAttribute = part === null ? "" : ` pdfuaid:part="${part}"`;
  const titleElement =
    title === null
      ? ""
      : `<dc:title><rdf:Alt><rdf:li xml:lang="x-default">${title}</rdf:li></rdf:Alt></dc:title>`;
  return (
    '<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>' +
    '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">' +
    '<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/"' +
    ` xmlns:pdfuaid="http://www.aiim.org/pdfua/ns/id/"${partAttribute}>${titleElement}</rdf:Description>` +
    '</rdf:RDF></x:xmpmeta><?xpacket end="r"?>'
  );
}

export class TinyPdf {
  constructor({ pages = 1 } = {}) {
    this.objects = new Map();
    this.nextId = 1;
    this.characters = [" "];
    this.catalog = this.add({ "/Type": "/Catalog" });
    this.pagesNode = this.add({ "/Type": "/Pages", "/Kids": [], "/Count": 0 });
    this.font = this.add({});
    this.treeRoot = this.add({ "/Type": "/StructTreeRoot", "/K": [] });
    this.parentTree = this.add({ "/Nums": [] });
    Object.assign(this.value(this.catalog), {
      "/Pages": this.pagesNode,
      "/Lang": pdfString("pl"),
      "/MarkInfo": { "/Marked": true },
      "/ViewerPreferences": { "/DisplayDocTitle": true },
      "/StructTreeRoot": this.treeRoot,
      "/Metadata": this.stream({ "/Type": "/Metadata", "/Subtype": "/XML" }, xmpPacket()),
    });
    this.value(this.treeRoot)["/ParentTree"] = this.parentTree;
    this.pages = [];
    for (let i = 0; i < pages; i++) this.addPage();
    this.document = this.element(null, "Document");
  }

  // A new indirect object holding `value`; returns its reference.
  add(value) {
    const ref = `${this.nextId++} 0 R`;
    this.objects.set(ref, { value });
    return ref;
  }

  stream(dict, data) {
    const ref = `${this.nextId++} 0 R`;
    this.objects.set(ref, { stream: { dict, data: Buffer.from(data, "latin1").toString("base64") } });
    return ref;
  }

  // The dictionary of an object (or of a stream), to change in place.
  value(ref) {
    const object = this.objects.get(ref);
    return object.stream ? object.stream.dict : object.value;
  }

  addPage() {
    const index = this.pages.length;
    const page = this.add({
      "/Type": "/Page",
      "/Parent": this.pagesNode,
      "/MediaBox": [0, 0, 595, 842],
      "/Resources": { "/Font": { "/F1": this.font }, "/XObject": {} },
      "/StructParents": index,
    });
    this.pages.push({ ref: page, content: "", mcids: [] });
    this.value(this.pagesNode)["/Kids"].push(page);
    this.value(this.pagesNode)["/Count"] += 1;
    return index;
  }

  // A structure element of `type` under `parent` (the tree root when null),
  // with `entries` added to its dictionary; returns its reference.
  element(parent, type, entries = {}) {
    const parentRef = parent ?? this.treeRoot;
    const ref = this.add({ "/Type": "/StructElem", "/S": `/${type}`, "/P": parentRef, "/K": [], ...entries });
    this.value(parentRef)["/K"].push(ref);
    return ref;
  }

  // Content of `element` on `page`: `operations` inside marked content with
  // the next MCID of the page, which the parent tree gives to `element`.
  // `properties` adds entries to the marked content's property list.
  marked(element, operations, { page = 0, tag, properties = "" } = {}) {
    const target = this.pages[page];
    const mcid = target.mcids.length;
    target.mcids.push(element);
    const dict = this.value(element);
    dict["/Pg"] ??= target.ref;
    dict["/K"].push(
      dict["/Pg"] === target.ref ? mcid : { "/Type": "/MCR", "/MCID": mcid, "/Pg": target.ref },
    );
    const name = tag ?? this.value(element)["/S"];
    target.content += `${name} <</MCID ${mcid} ${properties}>> BDC ${operations} EMC\n`;
    return mcid;
  }

  // Text shown with the document's font at a fresh line.
  textOperations(text) {
    let codes = "";
    for (const character of text) {
      let code = this.characters.indexOf(character);
      if (code < 0) code = this.characters.push(character) - 1;
      codes += `\\${(code + 32).toString(8).padStart(3, "0")}`;
    }
    this.line = (this.line ?? 0) + 1;
    return `BT /F1 12 Tf 72 ${800 - 16 * (this.line % 48)} Td (${codes}) Tj ET`;
  }

  text(element, text, options) {
    return this.marked(element, this.textOperations(text), options);
  }

  // A 1×1 grey image, painted by `Do` in the page's content.
  imageOperations(page = 0) {
    this.imageRef ??= this.stream(
      {
        "/Type": "/XObject",
        "/Subtype": "/Image",
        "/Width": 1,
        "/Height": 1,
        "/ColorSpace": "/DeviceGray",
        "/BitsPerComponent": 8,
      },
      "\x80",
    );
    this.value(this.pages[page].ref)["/Resources"]["/XObject"]["/Im1"] = this.imageRef;
    return "q 10 0 0 10 72 72 cm /Im1 Do Q";
  }

  image(element, options = {}) {
    return this.marked(element, this.imageOperations(options.page), options);
  }

  // Content outside the structure tree.
  raw(operations, page = 0) {
    this.pages[page].content += `${operations}\n`;
  }

  artifact(operations, page = 0) {
    this.raw(`/Artifact BMC ${operations} EMC`, page);
  }

  // An annotation on `page` whose parent tree entry is `element` (through an
  // OBJR kid), or that stays outside the structure when `element` is null.
  annotation(entries, { page = 0, element = null } = {}) {
    const target = this.pages[page];
    const ref = this.add({ "/Type": "/Annot", "/Rect": [72, 72, 144, 90], "/P": target.ref, ...entries });
    const pageDict = this.value(target.ref);
    (pageDict["/Annots"] ??= []).push(ref);
    pageDict["/Tabs"] = "/S";
    if (element) {
      const key = this.pages.length + (this.annotationKeys = (this.annotationKeys ?? 0) + 1);
      this.value(ref)["/StructParent"] = key;
      this.value(element)["/K"].push({ "/Type": "/OBJR", "/Obj": ref, "/Pg": target.ref });
      this.extraParents = [...(this.extraParents ?? []), [key, element]];
    }
    return ref;
  }

  // Makes the qpdf JSON of the whole file: page contents, the font and the
  // parent tree are written from what was added.
  finish() {
    this.pages.forEach((page, index) => {
      this.value(page.ref)["/Contents"] ??= this.stream({}, page.content);
      this.value(this.parentTree)["/Nums"].push(index, page.mcids);
    });
    for (const [key, element] of this.extraParents ?? [])
      this.value(this.parentTree)["/Nums"].push(key, element);
    if (this.parentTreeKids) this.splitParentTree(this.parentTreeKids);
    if (this.parentTreeKidSize) this.groupParentTree(this.parentTreeKidSize);
    this.writeFont();
    const objects = Object.fromEntries([...this.objects].map(([ref, object]) => [`obj:${ref}`, object]));
    objects.trailer = { value: { "/Root": this.catalog, "/Size": this.nextId } };
    const header = {
      jsonversion: 2,
      pdfversion: "1.7",
      pushedinheritedpageresources: false,
      calledgetallpages: false,
    };
    return { qpdf: [{ ...header, maxobjectid: this.nextId - 1 }, objects] };
  }

  // The parent tree as a root with one kid per entry: with "direct", the
  // root and its kids are direct dictionaries inside the structure tree root
  // ("unlimited": kids without their limits); with "indirect", each is an
  // object of its own.
  splitParentTree(kind) {
    const tree = this.value(this.parentTree);
    const nums = tree["/Nums"];
    delete tree["/Nums"];
    tree["/Kids"] = [];
    for (let at = 0; at < nums.length; at += 2) {
      const kid = { "/Limits": [nums[at], nums[at]], "/Nums": [nums[at], nums[at + 1]] };
      if (kind === "unlimited") delete kid["/Limits"];
      tree["/Kids"].push(kind === "indirect" ? this.add(kid) : kid);
    }
    if (kind !== "indirect") {
      this.value(this.treeRoot)["/ParentTree"] = tree;
      this.objects.delete(this.parentTree);
    }
  }

  // The parent tree as a root whose kids are objects of their own, each with
  // `size` entries and its limits.
  groupParentTree(size) {
    const tree = this.value(this.parentTree);
    const nums = tree["/Nums"];
    delete tree["/Nums"];
    tree["/Kids"] = [];
    for (let at = 0; at < nums.length; at += 2 * size) {
      const part = nums.slice(at, at + 2 * size);
      tree["/Kids"].push(this.add({ "/Limits": [part[0], part[part.length - 2]], "/Nums": part }));
    }
  }

  // Replaces the document's Type 3 font with `entries` as the font dictionary.
  setFont(entries) {
    this.fontEntries = entries;
  }

  writeFont() {
    if (this.fontEntries) {
      Object.assign(this.value(this.font), this.fontEntries);
      return;
    }
    const last = this.characters.length + 31;
    const glyph = this.stream({}, "500 0 0 0 400 600 d1 0 0 400 600 re f");
    const toUnicode = this.characters
      .map((character, index) => {
        const hex = Buffer.from(character, "utf16le").swap16().toString("hex");
        return `<${(index + 32).toString(16).padStart(2, "0")}> <${hex}>`;
      })
      .join("\n");
    const cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n" +
      "/CMapName /Tiny-UCS def /CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n" +
      "1 begincodespacerange <00> <FF> endcodespacerange\n" +
      `${this.characters.length} beginbfchar\n${toUnicode}\nendbfchar\n` +
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    Object.assign(this.value(this.font), {
      "/Type": "/Font",
      "/Subtype": "/Type3",
      "/FontBBox": [0, 0, 500, 600],
      "/FontMatrix": [0.001, 0, 0, 0.001, 0, 0],
      "/CharProcs": { "/g": glyph },
      "/Encoding": { "/Type": "/Encoding", "/Differences": [32, ...this.characters.map(() => "/g")] },
      "/FirstChar": 32,
      "/LastChar": last,
      "/Widths": this.characters.map(() => 500),
      "/Resources": {},
      "/ToUnicode": this.stream({}, cmap),
    });
  }

  // A stream whose data is already compressed: it goes into the file as it is.
  compressedStream(dict, data) {
    const ref = `${this.nextId++} 0 R`;
    this.objects.set(ref, {
      stream: { dict: { ...dict, "/Filter": "/FlateDecode" }, data: data.toString("base64") },
    });
    this.keepStreamsAsGiven = true;
    return ref;
  }

  // Writes the file with qpdf; `path` is returned for chaining.
  write(path) {
    const json = join(mkdtempSync(join(tmpdir(), "orvelle-tiny-pdf-")), "objects.json");
    writeFileSync(json, JSON.stringify(this.finish()));
    const asGiven = this.keepStreamsAsGiven ? ["--decode-level=none", "--compress-streams=n"] : [];
    execFileSync("qpdf", ["--json-input", ...asGiven, ...(this.writeArguments ?? []), json, path]);
    return path;
  }
}

// Damages, in the file at `path`, the one object for which `isTarget(value)`
// holds (qpdf numbers the objects anew when it writes them), keeping every
// offset: its "obj" keyword becomes "xbj", so that a reader that does not
// repair files cannot read that object alone.
export function damageObject(path, isTarget) {
  const [, objects] = JSON.parse(execFileSync("qpdf", ["--json-output", path, "-"])).qpdf;
  const [key] = Object.keys(objects).filter(
    (name) => name.startsWith("obj:") && isTarget(objects[name].value),
  );
  const bytes = readFileSync(path, "latin1");
  const header = `\n${key.slice(4, -1)}obj`;
  const at = bytes.indexOf(header);
  if (at < 0) throw new Error(`${path} has no ${header.trim()}`);
  writeFileSync(
    path,
    bytes.slice(0, at) + header.replace(/obj$/, "xbj") + bytes.slice(at + header.length),
    "latin1",
  );
}
