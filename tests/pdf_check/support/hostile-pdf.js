// Files made to exhaust a checker, each shape at a size given by its caller: a
// test makes them small, the benchmark (bench/pdf-check/hostile.mjs) at the
// sizes that once took minutes and gigabytes.
import { deflateSync } from "node:zlib";
import { TinyPdf, xmpPacket } from "./tiny-pdf.js";

// A heading on each page, as a file that is otherwise sound.
function soundFile(pages = 1) {
  const pdf = new TinyPdf({ pages });
  pdf.text(pdf.element(pdf.document, "H1"), "Raport");
  return pdf;
}

// Compressed, not typed /Metadata: qpdf writes metadata streams uncompressed.
function compressedXmp(pdf, bytes) {
  pdf.value(pdf.catalog)["/Metadata"] = pdf.compressedStream({ "/Subtype": "/XML" }, deflateSync(bytes));
}

// Well-formed XMP with `depth` elements nested inside its description.
export function deepXmp(depth) {
  const pdf = soundFile();
  const [open, close] = xmpPacket().split("</rdf:Description>");
  compressedXmp(
    pdf,
    Buffer.from(open + "<a>".repeat(depth) + "</a>".repeat(depth) + "</rdf:Description>" + close),
  );
  return pdf;
}

// Metadata that inflates to `bytes` bytes of nothing.
export function xmpBomb(bytes) {
  const pdf = soundFile();
  compressedXmp(pdf, Buffer.alloc(bytes));
  return pdf;
}

// A page whose content stream inflates to `bytes` bytes of white space after
// its heading.
export function contentBomb(bytes) {
  const pdf = soundFile();
  const heading = Buffer.from(pdf.pages[0].content);
  const page = pdf.value(pdf.pages[0].ref);
  page["/Contents"] = pdf.compressedStream(
    {},
    deflateSync(Buffer.concat([heading, Buffer.alloc(bytes, 32)])),
  );
  return pdf;
}

// `pages` pages that all show one content stream of about `bytes` bytes: a
// paragraph's text over and over, marked as MCID 0 of each page.
export function sharedContent(pages, bytes) {
  const pdf = new TinyPdf({ pages });
  const paragraph = pdf.element(pdf.document, "P");
  const line = `/P <</MCID 0>> BDC ${pdf.textOperations("Akapit")} EMC\n`;
  const content = pdf.stream({}, line.repeat(Math.ceil(bytes / line.length)));
  pdf.pages.forEach((page, index) => {
    pdf.value(page.ref)["/Contents"] = content;
    page.mcids.push(paragraph);
    pdf.value(paragraph)["/K"].push({ "/Type": "/MCR", "/MCID": 0, "/Pg": page.ref });
    if (index === 0) pdf.value(paragraph)["/Pg"] = page.ref;
  });
  return pdf;
}

// A document element with `count` paragraphs as its kids, none with content:
// objects of their own, or written straight into its kids' array.
export function manyKids(count, direct = false) {
  const pdf = soundFile();
  const kids = pdf.value(pdf.document)["/K"];
  for (let i = 0; i < count; i++) {
    if (direct) {
      kids.push({ "/Type": "/StructElem", "/S": "/P", "/P": pdf.document });
    } else {
      pdf.element(pdf.document, "P");
    }
  }
  pdf.writeArguments = ["--object-streams=generate"];
  return pdf;
}

// A parent tree of `entries` more entries, all for one element: in one list,
// or split among kids of their own with `perKid` entries each.
export function bigParentTree(entries, perKid = 0) {
  const pdf = soundFile();
  const element = pdf.element(pdf.document, "Span");
  pdf.extraParents = Array.from({ length: entries }, (_, i) => [1000 + i, element]);
  if (perKid > 0) pdf.parentTreeKidSize = perKid;
  return pdf;
}

export const hostileShapes = { deepXmp, xmpBomb, contentBomb, sharedContent, manyKids, bigParentTree };
