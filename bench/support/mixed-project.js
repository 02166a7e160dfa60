// The project the page benchmarks load: valid blocks of all eight types in
// turn, as a finished document would have them.

const SENTENCE =
  "Dostępny dokument ma czytelną strukturę: nagłówki, listy & tabele opisane tak, by czytnik ekranu " +
  'przeczytał je w tej samej kolejności co oko, a "tekst alternatywny" zastąpił obraz.';

// One block of each type in turn, every one valid, as a finished document would be.
function makeBlock(index) {
  const id = `block-${index}`;
  switch (index % 8) {
    case 0:
      return {
        id,
        type: "heading",
        level: index === 0 ? 1 : 2,
        text: `Rozdział ${index}`,
        textAlign: "left",
      };
    case 1:
      return { id, type: "paragraph", text: SENTENCE, textAlign: "left", fontSizePt: 11 };
    case 2:
      return { id, type: "bulleted-list", items: ["Pierwsza pozycja", "Druga pozycja", "Trzecia pozycja"] };
    case 3:
      return { id, type: "numbered-list", items: ["Krok pierwszy", "Krok drugi"] };
    case 4:
      return {
        id,
        type: "image",
        path: `obrazy/wykres-${index}.png`,
        alt: "Wykres sprzedaży",
        caption: `Rysunek ${index}`,
        textAlign: "center",
      };
    case 5:
      return {
        id,
        type: "link",
        linkType: "url",
        text: "Strona projektu",
        address: `example.org/raport/${index}`,
      };
    case 6:
      return { id, type: "footnote", text: "Dane z ankiety.", noteText: "Źródło: opracowanie własne." };
    default:
      return {
        id,
        type: "table",
        caption: "Wyniki kwartalne",
        columns: ["Kwartał", "Przychód", "Koszt"],
        rows: [
          ["I", "10", "7"],
          ["II", "12", "8"],
          ["III", "9", "6"],
        ],
      };
  }
}

export function mixedProject(blockCount) {
  return {
    metadata: { title: "Raport", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
    blocks: Array.from({ length: blockCount }, (_, index) => makeBlock(index)),
  };
}
