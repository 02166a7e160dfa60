// The repair of Chromium's tagged print, on small fixtures shaped as Chromium
// tags the editor's generated document: each block's section a NonStruct in
// the main's NonStruct, plain text runs NonStruct, list items Lbl + NonStruct,
// the figure a Figure around the image's Figure, the footnote's mark a
// NonStruct around its text, the footnotes footer an H2 and an L. The
// structure is compared as an outline, never as bytes.
#include <gtest/gtest.h>

#include "pdf_check/xmp_metadata.hpp"
#include "pdf_repair/document_links.hpp"
#include "pdf_repair/pdf_repair.hpp"
#include "structure_fixtures.hpp"

namespace orvelle::pdf_repair {
namespace {

using testing_support::annotation;
using testing_support::chromium_shaped_pdf;
using testing_support::content;
using testing_support::document_facts;
using testing_support::element;
using testing_support::FixtureCatalog;
using testing_support::FixtureNode;
using testing_support::structure_outline;
using testing_support::with_alt;
using testing_support::with_id;

// Every fixture sits under one NonStruct in the Document, which is the prefix in_document writes,
// so an expected outline can start from the sections' own depth.
FixtureNode document_of(std::vector<FixtureNode> sections) {
  return element("Document", {element("NonStruct", std::move(sections))});
}

// Each block gets a NonStruct of its own, so every expected section outline below starts with a
// bare "NonStruct" line and indents the block two spaces.
FixtureNode section(FixtureNode block) { return element("NonStruct", {std::move(block)}); }

// A plain text run is one piece of marked content with this MCID, and an outline shows it as
// "NonStruct #mcid".
FixtureNode text(int mcid) { return element("NonStruct", {content(mcid)}); }

// This is an item as Chromium leaves it: a label and a bare text run with no LBody. The repair is
// expected to turn that run into the body.
FixtureNode list_item(int label, int body) { return element("LI", {element("Lbl", {content(label)}), text(body)}); }

// The mark's text run sits in an extra NonStruct after the note's text, and that inner NonStruct
// is the one expected to become a Reference.
FixtureNode footnote(int text_mcid, int mark_mcid) {
  return section(element("P", {text(text_mcid), element("NonStruct", {text(mark_mcid)})}));
}

FixtureNode link(int mcid, const std::string& address) { return element("Link", {text(mcid), annotation(address)}); }

// The footer is a section of its own: the heading "Przypisy" and the list of
// notes, one paragraph each.
FixtureNode notes_footer(const std::vector<std::pair<int, int>>& label_and_text) {
  std::vector<FixtureNode> items;
  for (const auto& [label, note] : label_and_text) {
    // Each note's text is a P beside the label, and the repair is expected to wrap that P in a
    // Note inside a new LBody.
    items.push_back(element("LI", {element("Lbl", {content(label)}), element("P", {text(note)})}));
  }
  // The heading always uses MCID 90, so expected outlines show "NonStruct #90" under H2 whatever
  // the notes' numbers are.
  return element("NonStruct", {element("H2", {text(90)}), element("L", std::move(items))});
}

// Puts `spaces` blanks before each line and takes each line with its newline; every outline passed
// here ends in '\n'. For example, indented("A\n  B\n", 2) gives "  A\n    B\n".
std::string indented(const std::string& lines, std::size_t spaces) {
  std::string out;
  for (std::size_t start = 0; start < lines.size();) {
    const auto end = lines.find('\n', start);
    out += std::string(spaces, ' ') + lines.substr(start, end - start + 1);
    start = end + 1;
  }
  return out;
}

// The outline of a document whose sections have the outline given, written
// from the sections' own depth.
std::string in_document(const std::string& sections) { return "Document\n  NonStruct\n" + indented(sections, 4); }

// Returns a default catalog with one change made. The parameter is a plain function pointer, so
// only lambdas without captures fit, as at the call sites.
FixtureCatalog catalog_where(void (*change)(FixtureCatalog&)) {
  FixtureCatalog catalog;
  change(catalog);
  return catalog;
}

// The default request titles the file "Raport", turns PDF/UA on (the test passing false expects no
// PDF/UA part) and gives no link texts. A failure is recorded without stopping the test, and the
// empty result then fails the comparison that follows.
std::string repaired(const std::string& pdf, const RepairRequest& request = {"Raport", true, {}}) {
  auto result = repair_pdf(pdf, request);
  if (!result) ADD_FAILURE() << result.error();
  return result ? *result : std::string();
}

// The image's inner Figure is kept. The outer Figure becomes a Div only when it has no Alt of its
// own, and a single Figure is left alone.
TEST(PdfRepair, AnOuterFigureBecomesAGroupAroundTheImagesOwnFigure) {
  struct Case {
    const char* name;
    FixtureNode figure;
    std::string outline;
  };
  const std::vector<Case> cases = {
      {"with a caption",
       element("Figure", {with_alt(element("Figure", {content(1)}), "Wykres"), element("Caption", {text(2)})}),
       "Div\n  Figure Alt=\"Wykres\" #1\n  Caption\n    NonStruct #2\n"},
      {"without a caption", element("Figure", {with_alt(element("Figure", {content(1)}), "Wykres")}),
       "Div\n  Figure Alt=\"Wykres\" #1\n"},
      {"a lone figure", with_alt(element("Figure", {content(1)}), "Wykres"), "Figure Alt=\"Wykres\" #1\n"},
      {"an outer figure with a text of its own",
       with_alt(element("Figure", {with_alt(element("Figure", {content(1)}), "Wykres")}), "Całość"),
       "Figure Alt=\"Całość\"\n  Figure Alt=\"Wykres\" #1\n"},
  };
  // The expected outline is the section's NonStruct with the case's outline two spaces deeper, all
  // under the document prefix.
  for (const auto& c : cases) {
    const auto pdf = chromium_shaped_pdf(document_of({section(c.figure)}));
    EXPECT_EQ(structure_outline(repaired(pdf)), in_document("NonStruct\n" + indented(c.outline, 2))) << c.name;
  }
}

// A body is added only where the item has none. Loose content directly in the LI (shown as "LI
// #2") stays where it is, and an existing LBody is kept.
TEST(PdfRepair, ListItemsGetTheirBodiesBesideTheirLabels) {
  struct Case {
    const char* name;
    FixtureNode item;
    std::string outline;
  };
  const std::vector<Case> cases = {
      {"a plain item: its text run becomes the body", list_item(1, 2), "LI\n  Lbl #1\n  LBody #2\n"},
      {"an item of paragraphs: a body around them",
       element("LI", {element("Lbl", {content(1)}), element("P", {text(2)}), element("P", {text(3)})}),
       "LI\n  Lbl #1\n  LBody\n    P\n      NonStruct #2\n    P\n      NonStruct #3\n"},
      {"loose content beside the label stays", element("LI", {element("Lbl", {content(1)}), content(2)}),
       "LI #2\n  Lbl #1\n"},
      {"an item with a body stays", element("LI", {element("Lbl", {content(1)}), element("LBody", {text(2)})}),
       "LI\n  Lbl #1\n  LBody\n    NonStruct #2\n"},
  };
  for (const auto& c : cases) {
    const auto pdf = chromium_shaped_pdf(document_of({section(element("L", {c.item}))}));
    EXPECT_EQ(structure_outline(repaired(pdf)), in_document("NonStruct\n  L\n" + indented(c.outline, 4))) << c.name;
  }
}

// IDs follow footnote order as "przypis-N". The TH already holds "przypis-2", so the second note
// gets "przypis-2-2", and its mark's Ref follows that ID. The TH's own ID is left unchanged.
TEST(PdfRepair, FootnotesBecomeNotesWithUniqueIdsAndTheirMarksReferToThem) {
  // A header cell already holds the ID that the second note would take.
  const auto table = section(element("Table", {element("TR", {with_id(element("TH", {text(5)}), "przypis-2")})}));
  // The MCIDs are: marks 2 and 4, their texts 1 and 3, the TH's text 5, the footer's labels 10 and
  // 12, and the notes 11 and 13.
  const auto pdf =
      chromium_shaped_pdf(document_of({footnote(1, 2), table, footnote(3, 4), notes_footer({{10, 11}, {12, 13}})}));
  EXPECT_EQ(structure_outline(repaired(pdf)), in_document(R"(NonStruct
  P
    NonStruct #1
    Reference Ref="przypis-1"
      NonStruct #2
NonStruct
  Table
    TR
      TH ID="przypis-2"
        NonStruct #5
NonStruct
  P
    NonStruct #3
    Reference Ref="przypis-2-2"
      NonStruct #4
NonStruct
  H2
    NonStruct #90
  L
    LI
      Lbl #10
      LBody
        Note ID="przypis-1"
          P
            NonStruct #11
    LI
      Lbl #12
      LBody
        Note ID="przypis-2-2"
          P
            NonStruct #13
)"));
}

// Where the shape does not say for sure which mark belongs to which note,
// or that the group is the footnotes section at all, less is changed.
TEST(PdfRepair, FootnotesAreTaggedOnlyAsFarAsTheShapeTellsThem) {
  // One mark against two notes cannot be paired, so both notes still get IDs but no mark becomes a
  // Reference.
  const auto one_mark_two_notes =
      repaired(chromium_shaped_pdf(document_of({footnote(1, 2), notes_footer({{10, 11}, {12, 13}})})));
  const auto outline = structure_outline(one_mark_two_notes);
  EXPECT_NE(outline.find("Note ID=\"przypis-1\""), std::string::npos) << outline;
  EXPECT_NE(outline.find("Note ID=\"przypis-2\""), std::string::npos) << outline;
  EXPECT_EQ(outline.find("Reference"), std::string::npos) << outline;

  // A heading and a list together, but followed by another block: not the
  // footer, which the generator always writes last.
  const auto not_last = structure_outline(repaired(
      chromium_shaped_pdf(document_of({footnote(1, 2), notes_footer({{10, 11}}), section(element("P", {text(3)}))}))));
  // A footer that is not the document's last section is left as it is, so neither notes nor
  // references appear.
  EXPECT_EQ(not_last.find("Note"), std::string::npos) << not_last;
  EXPECT_EQ(not_last.find("Reference"), std::string::npos) << not_last;
}

TEST(PdfRepair, LinksAreDescribedByTheirTextElseTheirAddress) {
  const auto two_links = [](const FixtureCatalog& catalog) {
    return chromium_shaped_pdf(document_of({section(element("P", {link(1, "https://example.org/")})),
                                            section(element("P", {link(2, "mailto:biuro@example.org")}))}),
                               catalog);
  };
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    FixtureCatalog catalog;
    std::vector<std::optional<std::string>> contents;
  };
  // Texts pair with the structure's links one to one, in order. A blank text falls back to that
  // link's address. When the number of texts differs from the number of links, every link gets its
  // address instead. The link no element reaches keeps its own address and is expected first,
  // while the two linked ones still get their texts.
  const std::vector<Case> cases = {
      {"a text for each link", {"Strona projektu", "Napisz do nas"}, {}, {"Strona projektu", "Napisz do nas"}},
      {"a blank text", {"Strona projektu", " \t"}, {}, {"Strona projektu", "mailto:biuro@example.org"}},
      {"texts that do not pair with the links",
       {"Strona projektu"},
       {},
       {"https://example.org/", "mailto:biuro@example.org"}},
      {"a link that no element reaches",
       {"Strona projektu", "Napisz do nas"},
       catalog_where([](FixtureCatalog& c) { c.link_outside_structure = true; }),
       {"https://poza.example/", "Strona projektu", "Napisz do nas"}},
  };
  for (const auto& c : cases) {
    // The texts travel as the request's third field, and only the resulting Contents of the link
    // annotations are compared.
    EXPECT_EQ(document_facts(repaired(two_links(c.catalog), {"Raport", true, c.texts})).link_contents, c.contents)
        << c.name;
  }
}

TEST(PdfRepair, MetadataDeclaresPdfUaWithTheTitleAndLanguage) {
  const auto pdf = chromium_shaped_pdf(document_of({section(element("P", {text(1)}))}),
                                       catalog_where([](FixtureCatalog& c) { c.language = "pl-PL"; }));
  // Markup characters, a control character that XML cannot hold, and bytes that are no UTF-8.
  const auto facts = document_facts(repaired(pdf, {"Raport <roczny> & \"ważny\"\x01 \xFF", true, {}}));
  ASSERT_TRUE(facts.xmp);
  const auto statements = pdf_check::read_xmp_statements(*facts.xmp);
  EXPECT_EQ(statements.pdfua_part, "1");
  // In the XMP, markup survives writing and reading back. The control character \x01 is dropped
  // while the space after it stays, and the invalid byte becomes U+FFFD.
  EXPECT_EQ(statements.title, "Raport <roczny> & \"ważny\" \uFFFD");
  // The language comes from the file's catalog here, and the XMP is expected to carry it unchanged
  // in dc:language.
  EXPECT_NE(facts.xmp->find("<dc:language><rdf:Bag><rdf:li>pl-PL</rdf:li></rdf:Bag></dc:language>"), std::string::npos);
  // The Info title keeps the control character; only the invalid byte is replaced.
  EXPECT_EQ(facts.info_title, "Raport <roczny> & \"ważny\"\x01 \uFFFD");
  EXPECT_TRUE(facts.display_doc_title);
  EXPECT_EQ(facts.version, "1.7");
}

// Without PDF/UA the file keeps its structure and links as Chromium made
// them, and gains only the title and the request to show it.
TEST(PdfRepair, WithoutPdfUaOnlyTheTitleIsAdded) {
  const auto pdf = chromium_shaped_pdf(document_of({
      section(element("Figure", {with_alt(element("Figure", {content(1)}), "Wykres")})),
      section(element("L", {list_item(2, 3)})),
      section(element("P", {link(4, "https://example.org/")})),
      footnote(5, 6),
      notes_footer({{7, 8}}),
  }));
  const auto result = repaired(pdf, {"Raport", false, {"Strona projektu"}});
  // The structure is compared with the input's own outline, so nothing is regrouped or retagged.
  EXPECT_EQ(structure_outline(result), structure_outline(pdf));
  const auto facts = document_facts(result);
  ASSERT_TRUE(facts.xmp);
  const auto statements = pdf_check::read_xmp_statements(*facts.xmp);
  EXPECT_EQ(statements.title, "Raport");
  EXPECT_EQ(statements.pdfua_part, std::nullopt);
  EXPECT_EQ(facts.xmp->find("dc:language"), std::string::npos);
  EXPECT_TRUE(facts.display_doc_title);
  // The link text given is not used: the one link still has no Contents.
  EXPECT_EQ(facts.link_contents, std::vector<std::optional<std::string>>{std::nullopt});
}

TEST(PdfRepair, XmpAlreadyInTheFileIsLeftAsItIs) {
  // Even a bare xmpmeta element is kept byte for byte, with no PDF/UA part or title added.
  const std::string own = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
  FixtureCatalog catalog;
  catalog.xmp = own;
  const auto pdf = chromium_shaped_pdf(document_of({section(element("P", {text(1)}))}), catalog);
  EXPECT_EQ(document_facts(repaired(pdf)).xmp, own);
}

TEST(PdfRepair, AFileThatIsNoReadablePdfIsRefused) {
  const auto whole = chromium_shaped_pdf(document_of({section(element("P", {text(1)}))}));
  // An empty string, plain text and the first half of a valid file must all be refused with the
  // same message.
  for (const std::string& bytes : {std::string(), std::string("to nie PDF"), whole.substr(0, whole.size() / 2)}) {
    const auto result = repair_pdf(bytes, {"Raport", true, {}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "plik PDF jest uszkodzony");
  }
}

TEST(DocumentLinks, TextsComeFromTheGeneratorsAnchorsWithTheirEscapesUndone) {
  // Entities are decoded once, so "&amp;amp;" comes back as "&amp;". The escaped anchor in the
  // second paragraph is text, not a link. The empty anchor still yields an empty entry, keeping
  // its place in order.
  const std::string html =
      "<main>\n"
      "          <p><a href=\"https://example.org\">Strona &quot;A&quot; &amp; &lt;B&gt;</a></p>\n"
      "          <p>Tekst &lt;a href=&quot;x&quot;&gt;nie link&lt;/a&gt;</p>\n"
      "          <p><a href=\"mailto:biuro\"></a></p>\n"
      "          <p><a href=\"https://b.example\">&amp;amp; zostaje</a></p>\n"
      "</main>";
  EXPECT_EQ(document_link_texts(html), (std::vector<std::string>{"Strona \"A\" & <B>", "", "&amp; zostaje"}));
  EXPECT_TRUE(document_link_texts("<p>Bez łączy</p>").empty());
}

}  // namespace
}  // namespace orvelle::pdf_repair
