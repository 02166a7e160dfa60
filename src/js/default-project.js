// The document model's factories: the new project and a new block of each type.
// Blocks made here carry their id, their type and exactly the fields of that type,
// in a fixed order, so that a saved project lists every block's members alike.

export const blockTypeLabels = Object.freeze({
  heading: "Nagłówek",
  paragraph: "Akapit",
  "bulleted-list": "Lista punktowana",
  "numbered-list": "Lista numerowana",
  image: "Obraz",
  link: "Łącze",
  footnote: "Przypis",
  table: "Tabela",
});

// Each list gets its own array: the editor changes blocks in place.
function defaultListItems() {
  return ["Pierwsza pozycja", "Druga pozycja"];
}

function createDefaultTable(id) {
  return {
    id,
    type: "table",
    caption: "",
    columns: ["Kolumna 1", "Kolumna 2"],
    rows: [["", ""]],
  };
}

// One maker per type key; the own keys of this table are the only types a block can be made of.
const blockMakers = {
  heading: (id) => ({ id, type: "heading", level: 2, text: "", textAlign: "left" }),
  paragraph: (id) => ({ id, type: "paragraph", text: "", textAlign: "left", fontSizePt: 11 }),
  "bulleted-list": (id) => ({ id, type: "bulleted-list", items: defaultListItems() }),
  "numbered-list": (id) => ({ id, type: "numbered-list", items: defaultListItems() }),
  image: (id) => ({ id, type: "image", path: "", alt: "", caption: "", textAlign: "left" }),
  link: (id) => ({ id, type: "link", linkType: "url", text: "", address: "" }),
  footnote: (id) => ({ id, type: "footnote", text: "", noteText: "" }),
  table: createDefaultTable,
};

// The platform's own generator: a random version 4 UUID in lower-case text form,
// available to the page and to Node alike.
function newBlockId() {
  return globalThis.crypto.randomUUID();
}

export function createBlock(type) {
  // An own-property test, so that keys such as "toString" or "__proto__" are refused too.
  if (!Object.hasOwn(blockMakers, type)) {
    throw new Error("Nieobsługiwany typ bloku: " + String(type));
  }
  return blockMakers[type](newBlockId());
}

export function createDefaultProject() {
  // A new document opens with its top-level heading; headings added later start at level 2.
  const heading = createBlock("heading");
  heading.level = 1;
  return {
    metadata: {
      title: "",
      language: "pl",
      author: "",
      subject: "",
      pdfUa: true,
      pdfForms: false,
    },
    blocks: [heading, createBlock("paragraph")],
  };
}
