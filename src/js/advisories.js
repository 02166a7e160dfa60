// Looks for what a validation rule cannot see: content that passes every rule
// and still fails its readers (an alternative text that is a file name, a link
// that says "tutaj", a list typed as a paragraph). Its advisories never block
// anything, so each one fires only on a clear case: a false alarm on a
// well-written document costs more than a missed catch.

import { normalizeHref } from "./html-generator.js";
import { isWellFormedLanguageTag } from "./language-tag.js";

// A missing text counts as blank; String.prototype.trim removes every Unicode
// space separator as well as tabs and line breaks.
function isBlank(value) {
  return value === undefined || value === null || String(value).trim() === "";
}

function listOrEmpty(value) {
  return Array.isArray(value) ? value : [];
}

// Words that name the medium instead of the content. Alone they make an empty
// alternative text; at its start, before a colon or "przedstawiający", they
// repeat what the reader already announces.
const PLACEHOLDER_WORDS = new Set([
  "obraz",
  "obrazek",
  "zdjęcie",
  "zdjecie",
  "fotografia",
  "fotka",
  "foto",
  "grafika",
  "ilustracja",
  "rysunek",
  "image",
  "img",
  "picture",
  "photo",
  "graphic",
]);

const ANNOUNCING_WORDS = new Set([
  "przedstawiający",
  "przedstawiająca",
  "przedstawiające",
  "przedstawia",
  "pokazujący",
  "pokazująca",
  "pokazujące",
  "pokazuje",
  "ukazujący",
  "ukazująca",
  "ukazujące",
  "ukazuje",
  "of",
  "showing",
]);

// Link texts that say nothing of where the link leads, compared without case
// and punctuation.
const VAGUE_LINK_TEXTS = new Set([
  "kliknij tutaj",
  "kliknij tu",
  "kliknij",
  "tutaj",
  "tu",
  "więcej",
  "czytaj więcej",
  "dowiedz się więcej",
  "zobacz więcej",
  "zobacz",
  "szczegóły",
  "link",
  "łącze",
  "odnośnik",
  "strona",
  "pobierz",
  "click here",
  "click",
  "here",
  "more",
  "read more",
  "learn more",
  "details",
  "download",
]);

// Wider than the image picker's filter: alternative texts are often pasted from
// names of files kept elsewhere, cameras' HEIC among them.
const IMAGE_FILE_NAME = /^\S+\.(?:png|jpe?g|gif|bmp|svg|webp|tiff?|heic|avif)$/iu;
const FILE_LIKE_NAME = /^\S*[\d_-]\S*$/u;

const UNUSABLE_SCHEMES = ["javascript:", "data:", "file:"];
const WEB_OR_MAIL_ADDRESS = /^(?:[a-z][a-z0-9+.-]*:\/\/\S+|www\.\S+|(?:mailto:)?[^\s@]+@[^\s@]+\.[^\s@]+)$/iu;
const LIST_MARK_LINE = /^[ \t]*(?:[-•*‣◦▪]|\d{1,3}[.)]|\p{L}\))[ \t]+\S/u;
const POLISH_LETTERS = /[ąćęłńśźżĄĆĘŁŃŚŹŻ]/u;

const ALT_MAX_LENGTH = 150;
const HEADING_MAX_LENGTH = 120;
const ALL_CAPS_MIN_LETTERS = 21;

function toText(value) {
  return value === undefined || value === null ? "" : String(value);
}

// Characters, not UTF-16 units: a Polish letter or an emoji counts once. A text
// no longer in units than the limit is within it in characters too.
function exceedsLength(text, limit) {
  const trimmed = text.trim();
  return trimmed.length > limit && characterCount(trimmed) > limit;
}

function characterCount(text) {
  return [...text.trim()].length;
}

// Lower case, punctuation and symbols dropped, one space between words.
function plainWords(text) {
  return toText(text)
    .toLowerCase()
    .replace(/[\p{P}\p{S}]+/gu, " ")
    .replace(/\s+/gu, " ")
    .trim();
}

// The last part of a path typed by hand or picked from disk, Windows or POSIX.
function fileNameOf(path) {
  return toText(path).trim().split(/[\\/]/u).pop();
}

function withoutExtension(fileName) {
  const dot = fileName.lastIndexOf(".");
  return dot > 0 ? fileName.slice(0, dot) : fileName;
}

function isFileName(alt, path) {
  const trimmed = alt.trim();
  const lastWord = trimmed
    .split(/\s+/u)
    .pop()
    .replace(/[.,;:!?)"'”»]+$/u, "");
  if (IMAGE_FILE_NAME.test(lastWord)) {
    return true;
  }
  // A picked file's own name, with or without its extension, when it looks like a
  // name rather than a word: "mapa.png" with the text "Mapa" is a short description.
  const fileName = fileNameOf(path).toLowerCase();
  const lowered = trimmed.toLowerCase();
  return (
    fileName !== "" &&
    (lowered === fileName || (lowered === withoutExtension(fileName) && FILE_LIKE_NAME.test(lowered)))
  );
}

// "zdjęcie", "Obraz." or "rysunek 3": a placeholder word, perhaps numbered.
function isPlaceholder(altWords) {
  return PLACEHOLDER_WORDS.has(altWords.replace(/ \d+$/u, ""));
}

function redundantStart(alt, altWords) {
  const opening = /^\s*(\p{L}+)(?:\s*:|\s+[-–—])\s*\S/u.exec(alt);
  if (opening && PLACEHOLDER_WORDS.has(opening[1].toLowerCase())) {
    return opening[1];
  }
  const words = altWords.split(" ");
  if (words.length > 2 && PLACEHOLDER_WORDS.has(words[0]) && ANNOUNCING_WORDS.has(words[1])) {
    return alt.trim().split(/\s+/u).slice(0, 2).join(" ");
  }
  return null;
}

// Most texts give themselves away at their first small letter.
function isAllCaps(text) {
  if (/[\p{Ll}\p{Lt}]/u.test(text)) {
    return false;
  }
  const capitals = text.match(/\p{Lu}/gu);
  return capitals !== null && capitals.length >= ALL_CAPS_MIN_LETTERS;
}

function looksLikeList(text) {
  if (!/[\n\r]/u.test(text)) {
    return false;
  }
  let markedLines = 0;
  for (const line of text.split(/\r\n|\n|\r/u)) {
    if (LIST_MARK_LINE.test(line)) {
      markedLines += 1;
    }
  }
  return markedLines >= 2;
}

function unusableAddressReason(address) {
  const trimmed = address.trim();
  const lowered = trimmed.toLowerCase();
  const scheme = UNUSABLE_SCHEMES.find((prefix) => lowered.startsWith(prefix));
  if (scheme) {
    return `zaczyna się od „${scheme}”`;
  }
  return /\s/u.test(trimmed) ? "zawiera spacje" : null;
}

// Well formed by the rule the PDF check holds too, by the engine's own rules, and
// naming a language: a primary subtag of five to eight letters ("polski") is well
// formed but reserved, and no language has one.
function isLanguageTag(language) {
  if (!isWellFormedLanguageTag(language)) {
    return false;
  }
  let canonical;
  try {
    [canonical] = Intl.getCanonicalLocales(language);
  } catch {
    return false;
  }
  const primary = new Intl.Locale(canonical).language;
  return primary !== undefined && primary !== "und" && primary.length <= 3;
}

// Polish words, a Polish name of the language, or a Polish letter anywhere in the
// document's text (ids and field names are plain ASCII and never match).
function looksPolish(project) {
  return (
    /^(?:pl|pol)/iu.test(toText(project.metadata.language).trim()) ||
    POLISH_LETTERS.test(JSON.stringify(project))
  );
}

// Polish plural: 1 komórka, 2–4 (not 12–14) komórki, otherwise komórek.
function pluralForm(count, [one, few, many]) {
  if (count === 1) {
    return one;
  }
  const lastDigit = count % 10;
  const lastTwo = count % 100;
  return lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14) ? few : many;
}

function reviewMetadata(project, note) {
  const { language } = project.metadata;
  if (!isBlank(language) && !isLanguageTag(language)) {
    note(
      "language-tag",
      "language",
      `Język dokumentu „${language}” nie jest poprawnym kodem języka.`,
      looksPolish(project)
        ? "Wpisz „pl”, bo dokument jest napisany po polsku."
        : "Wpisz kod języka, taki jak „pl”, „en” lub „de”.",
    );
  }
}

function reviewImage(block, note) {
  const alt = toText(block.alt);
  if (!isBlank(alt)) {
    reviewAltText(block, alt, note);
  }
  if (isBlank(block.path)) {
    note(
      "image-no-path",
      "path",
      "obraz nie ma ścieżki do pliku.",
      "Wybierz plik przyciskiem „Wstaw obraz z dysku” albo wpisz ścieżkę, bo inaczej w PDF zostanie puste miejsce.",
    );
  }
}

function reviewAltText(block, alt, note) {
  const altWords = plainWords(alt);
  if (isFileName(alt, block.path)) {
    note(
      "alt-file-name",
      "alt",
      "tekst alternatywny wygląda jak nazwa pliku.",
      "Opisz słowami, co widać na obrazie i po co on jest w dokumencie.",
    );
  }
  if (isPlaceholder(altWords)) {
    note(
      "alt-placeholder",
      "alt",
      `tekst alternatywny „${alt.trim()}” nic nie mówi o obrazie.`,
      "Zastąp go krótkim opisem tego, co przedstawia obraz.",
    );
  }
  const start = redundantStart(alt, altWords);
  if (start !== null) {
    note(
      "alt-redundant-start",
      "alt",
      "tekst alternatywny zaczyna się od zapowiedzi, że to obraz.",
      `Usuń początek „${start}”, bo czytnik ekranu sam informuje, że to obraz.`,
    );
  }
  if (exceedsLength(alt, ALT_MAX_LENGTH)) {
    note(
      "alt-too-long",
      "alt",
      `tekst alternatywny ma ${characterCount(alt)} znaków, a dobrze, gdy ma najwyżej ${ALT_MAX_LENGTH}.`,
      "Zostaw w nim sedno, a szczegóły przenieś do podpisu obrazu.",
    );
  }
  if (!isBlank(block.caption) && altWords === plainWords(block.caption)) {
    note(
      "alt-equals-caption",
      "alt",
      "tekst alternatywny i podpis są takie same.",
      "Czytnik przeczyta ten tekst dwa razy, więc w tekście alternatywnym opisz, co widać, a w podpisie dodaj to, czego na obrazie nie widać.",
    );
  }
}

function reviewLink(block, note, context) {
  const text = toText(block.text);
  if (!isBlank(text)) {
    reviewLinkText(block, text, note, context);
  }
  const reason = isBlank(block.address) ? null : unusableAddressReason(toText(block.address));
  if (reason !== null) {
    note(
      "link-unusable-address",
      "address",
      `adres łącza nie zadziała w PDF: ${reason}.`,
      "Wpisz pełny adres strony (https://…) albo adres e-mail, bez spacji.",
    );
  }
}

function reviewLinkText(block, text, note, context) {
  const words = plainWords(text);
  if (VAGUE_LINK_TEXTS.has(words)) {
    note(
      "link-vague-text",
      "text",
      `tekst łącza „${text.trim()}” nie mówi, dokąd ono prowadzi.`,
      "Napisz, co czytelnik znajdzie pod łączem, np. „Regulamin konkursu”.",
    );
  }
  if (isAddress(text, block.address)) {
    note(
      "link-text-is-address",
      "text",
      "tekst łącza jest samym adresem.",
      "Opisz słowami cel łącza, bo czytnik ekranu odczyta adres znak po znaku.",
    );
  }
  if (!isBlank(block.address)) {
    reviewLinkTarget(block, text, words, note, context);
  }
}

// A web or mail address, or the link's own address written out ("example.org/raport").
function isAddress(text, address) {
  const trimmed = text.trim();
  return WEB_OR_MAIL_ADDRESS.test(trimmed) || trimmed.toLowerCase() === toText(address).trim().toLowerCase();
}

// Each link is compared with the earlier links of the same text; the first that
// leads elsewhere is named, so that the writer knows which pair to tell apart.
// Per text only the distinct targets are kept, with the first link to each.
function reviewLinkTarget(block, text, words, note, context) {
  const target = normalizeHref(block.address, block.linkType);
  const targets = context.linkTargetsByText.get(words) ?? new Map();
  context.linkTargetsByText.set(words, targets);
  const otherPosition = firstPositionElsewhere(targets, target);
  if (otherPosition !== null) {
    note(
      "link-same-text-other-target",
      "text",
      `łącze „${text.trim()}” ma ten sam tekst co łącze w bloku ${otherPosition}, ale prowadzi pod inny adres.`,
      "Zmień tekst jednego z nich tak, by było jasne, czym różnią się ich cele.",
    );
  }
  if (!targets.has(target)) {
    targets.set(target, context.position);
  }
}

function firstPositionElsewhere(targets, target) {
  for (const [earlierTarget, position] of targets) {
    if (earlierTarget !== target) {
      return position;
    }
  }
  return null;
}

function reviewHeading(block, note) {
  const level = Number(block.level);
  if (level !== 1 && level !== 2 && level !== 3) {
    note(
      "heading-level-out-of-range",
      "level",
      `nagłówek ma poziom ${toText(block.level)}, a dokument może mieć tylko poziomy 1, 2 i 3.`,
      "Wybierz poziom H1, H2 lub H3, żeby struktura dokumentu była poprawna.",
    );
  }
  const text = toText(block.text);
  if (exceedsLength(text, HEADING_MAX_LENGTH)) {
    note(
      "heading-too-long",
      "text",
      `nagłówek ma ${characterCount(text)} znaków, a dobrze, gdy ma najwyżej ${HEADING_MAX_LENGTH}.`,
      "Skróć nagłówek do kilku słów, a resztę przenieś do akapitu pod nim.",
    );
  }
  reviewCapitals(text, "nagłówek", note);
}

function reviewParagraph(block, note) {
  const text = toText(block.text);
  if (looksLikeList(text)) {
    note(
      "fake-list",
      "text",
      "akapit wygląda jak lista: jego wiersze zaczynają się od znaków wyliczenia.",
      "Użyj bloku listy punktowanej lub numerowanej, żeby czytnik ekranu rozpoznał listę.",
    );
  }
  reviewCapitals(text, "akapit", note);
}

function reviewCapitals(text, name, note) {
  if (isAllCaps(text)) {
    note(
      "all-caps",
      "text",
      `${name} jest napisany samymi wielkimi literami.`,
      "Pisz zwykłymi literami, bo tekst z samych wielkich liter trudniej się czyta, a czytnik ekranu może go przeliterować.",
    );
  }
}

function reviewTable(block, note) {
  const columns = listOrEmpty(block.columns);
  const empty = emptyCells(columns.length, listOrEmpty(block.rows));
  if (empty.length > 0) {
    const [row, column] = empty[0];
    const count = empty.length;
    note(
      "table-empty-cells",
      `rows.${row}.${column}`,
      `tabela ma ${count} ${pluralForm(count, ["pustą komórkę", "puste komórki", "pustych komórek"])}.`,
      "Wpisz wartość albo „brak danych”, żeby pusta komórka nie wyglądała na pomyłkę.",
    );
  }
  if (columns.length === 1) {
    note(
      "table-single-column",
      "columns.0",
      "tabela ma tylko jedną kolumnę.",
      "Jeśli to wyliczenie, użyj listy, a tabelę zostaw dla danych w wierszach i kolumnach.",
    );
  }
}

// Row and column of every blank cell, in reading order.
function emptyCells(columnCount, rows) {
  const empty = [];
  rows.forEach((row, rowIndex) => {
    if (!Array.isArray(row)) {
      return;
    }
    for (let column = 0; column < columnCount; column += 1) {
      if (isBlank(row[column])) {
        empty.push([rowIndex, column]);
      }
    }
  });
  return empty;
}

const blockReviews = {
  heading: reviewHeading,
  paragraph: reviewParagraph,
  image: reviewImage,
  link: reviewLink,
  table: reviewTable,
};

// The advisories of a block that depend on the block alone, as { id, field,
// message, hint } without position or prefix. Links are compared with each
// other, so reviewProject reviews them in order itself.
export function reviewBlockAlone(block) {
  const advisories = [];
  if (block.type !== "link" && Object.hasOwn(blockReviews, block.type)) {
    blockReviews[block.type](block, (id, field, message, hint) =>
      advisories.push({ id, field, message, hint }),
    );
  }
  return advisories;
}

// Advisories { id, position, field, message, hint } in block order, the
// metadata's first at position 0. `field` is the path of the value concerned in
// the metadata or the block ("alt", "rows.0.1"). A caller that keeps each
// block's own advisories between edits hands in its own `advisoriesOfBlock`,
// which must answer exactly as reviewBlockAlone does.
export function reviewProject(project, advisoriesOfBlock = reviewBlockAlone) {
  const advisories = [];
  const noteAt = (position) => (id, field, message, hint) => {
    const prefix = position === 0 ? "" : `Blok ${position}: `;
    advisories.push({ id, position, field, message: prefix + message, hint });
  };
  reviewMetadata(project, noteAt(0));
  const context = { linkTargetsByText: new Map(), position: 0 };
  for (const [index, block] of project.blocks.entries()) {
    context.position = index + 1;
    if (block.type === "link") {
      reviewLink(block, noteAt(context.position), context);
    } else {
      const note = noteAt(context.position);
      for (const { id, field, message, hint } of advisoriesOfBlock(block)) {
        note(id, field, message, hint);
      }
    }
  }
  return advisories;
}
