// The checks of the document as a whole, each on facts built by hand: every
// way to fail, and the conforming file beside them.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "pdf_check/document_checks.hpp"
#include "pdf_check/language_check.hpp"
#include "pdf_check/text_check.hpp"
#include "pdf_facts_builder.hpp"

namespace orvelle::pdf_check {
namespace {

using testing_support::FactsBuilder;

// One way of changing the conforming facts, with the verdict the check must give. The message is
// an ECMAScript regular expression searched for anywhere in the check's message, so brackets in it
// are escaped and ".*" may bridge two parts.
struct Case {
  const char* what;
  std::function<void(FactsBuilder&)> change;
  Verdict verdict;
  const char* message;  // a pattern the message must hold
};

// Each case starts from a fresh FactsBuilder, so no change reaches the next case; with project
// null the check runs without a project.
void expect_cases(CheckItem (*check)(const CheckInput&), const std::vector<Case>& cases,
                  const Project* project = nullptr) {
  for (const auto& [what, change, verdict, message] : cases) {
    FactsBuilder built;
    change(built);
    const auto item = built.run(check, project);
    EXPECT_EQ(item.verdict, verdict) << what << ": " << item.message;
    EXPECT_TRUE(std::regex_search(item.message, std::regex(message))) << what << ": " << item.message;
  }
}

// Leaves the builder's facts as they are, for the conforming case of each check.
const auto unchanged = [](FactsBuilder&) {};

TEST(DocumentChecks, Tagged) {
  using Kind = RoleMapFault::Kind;
  // When both the mark and the tree are missing, the check gives one message of its own instead of
  // naming each.
  expect_cases(
      check_tagged,
      {
          {"conforming", unchanged, Verdict::Passed, "jest otagowany"},
          {"neither mark nor tree", [](FactsBuilder& b) { b.facts.marked = b.facts.has_structure_tree = false; },
           Verdict::Failed, "Plik nie ma znaczników"},
          {"no mark", [](FactsBuilder& b) { b.facts.marked = false; }, Verdict::Failed, "MarkInfo Marked"},
          {"no tree", [](FactsBuilder& b) { b.facts.has_structure_tree = false; }, Verdict::Failed, "drzewa struktury"},
          {"suspects", [](FactsBuilder& b) { b.facts.suspects = true; }, Verdict::Failed, "Suspects"},
          {"a standard type remapped",
           [](FactsBuilder& b) {
             // Each role map fault pairs its kind with the structure type it concerns, and the
             // message quotes that type.
             b.facts.role_map_faults = {{Kind::StandardRemapped, "P"}};
           },
           Verdict::Failed, "zmienia znaczenie standardowego znacznika „P”"},
          {"a circular mapping",
           [](FactsBuilder& b) {
             b.facts.role_map_faults = {{Kind::Circular, "Akapit"}};
           },
           Verdict::Failed, "„Akapit” w koło"},
          {"no standard type reached",
           [](FactsBuilder& b) {
             b.facts.role_map_faults = {{Kind::NoStandardType, "Akapit"}};
           },
           Verdict::Failed, "„Akapit” nie jest standardowy"},
      });
}

TEST(DocumentChecks, Encryption) {
  // Encryption alone passes while the builder's permissions let assistive technology read; the
  // comma operator sets two members in one expression.
  expect_cases(
      check_encryption,
      {
          {"not encrypted", unchanged, Verdict::Passed, "nie jest zaszyfrowany"},
          {"open to assistive technology", [](FactsBuilder& b) { b.facts.encrypted = true; }, Verdict::Passed,
           "pozwala czytnikom"},
          {"no permissions", [](FactsBuilder& b) { b.facts.encrypted = true, b.facts.has_permissions = false; },
           Verdict::Failed, "brak uprawnień P"},
          {"closed to assistive technology",
           [](FactsBuilder& b) { b.facts.encrypted = true, b.facts.permits_accessibility = false; }, Verdict::Failed,
           "nie mogą odczytać"},
      });
}

// A minimal XMP packet giving the PDF/UA part as an element; part is inserted as it is, so " 1 "
// shows that spaces around the number are ignored.
std::string xmp_with_part(const std::string& part) {
  return R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)"
         R"(<rdf:Description rdf:about="" xmlns:pdfuaid="http://www.aiim.org/pdfua/ns/id/"><pdfuaid:part>)" +
         part + "</pdfuaid:part></rdf:Description></rdf:RDF></x:xmpmeta>";
}

TEST(DocumentChecks, PdfUaIdentifier) {
  expect_cases(
      check_pdfua_id,
      {
          {"part 1 as an attribute", unchanged, Verdict::Passed, "PDF/UA-1"},
          {"part 1 as an element, spaced", [](FactsBuilder& b) { b.facts.xmp = xmp_with_part(" 1 "); }, Verdict::Passed,
           "PDF/UA-1"},
          {"part 2", [](FactsBuilder& b) { b.facts.xmp = xmp_with_part("2"); }, Verdict::Failed, "część „2”"},
          {"no metadata", [](FactsBuilder& b) { b.facts.xmp.reset(); }, Verdict::Failed, "nie deklaruje zgodności"},
      });
  // A project without blocks that does not ask for PDF/UA, so that even missing metadata passes.
  auto project = testing_support::project_of({});
  project.metadata.pdfUa = false;
  expect_cases(check_pdfua_id,
               {{"not asked for", [](FactsBuilder& b) { b.facts.xmp.reset(); }, Verdict::Passed, "nie wymaga"}},
               &project);
}

TEST(DocumentChecks, TitleAndItsDisplay) {
  expect_cases(check_title,
               {
                   {"titled", unchanged, Verdict::Passed, "„Raport”"},
                   {"no metadata", [](FactsBuilder& b) { b.facts.xmp.reset(); }, Verdict::Failed, "dc:title"},
               });
  // The project of no blocks has the title "Raport", as the builder's facts do, so only the
  // renamed copy disagrees.
  const auto other = testing_support::project_of({});
  auto renamed = other;
  renamed.metadata.title = "Sprawozdanie";
  expect_cases(check_title, {{"the project's title", unchanged, Verdict::Passed, "„Raport”"}}, &other);
  expect_cases(check_title, {{"another title", unchanged, Verdict::Failed, "tytuł „Raport”, a projekt „Sprawozdanie”"}},
               &renamed);
  // Fails when the viewer would show the file name instead of the title.
  expect_cases(check_display_title, {
                                        {"shown", unchanged, Verdict::Passed, "tytuł dokumentu"},
                                        {"file name shown", [](FactsBuilder& b) { b.facts.display_doc_title = false; },
                                         Verdict::Failed, "DisplayDocTitle"},
                                    });
}

TEST(DocumentChecks, Language) {
  expect_cases(
      check_language,
      {
          {"the document's", [](FactsBuilder& b) { b.text(b.document); }, Verdict::Passed, "„pl”"},
          {"one letter, with a region", [](FactsBuilder& b) { b.facts.language = "p-pt"; }, Verdict::Passed, "„p-pt”"},
          {"malformed document tag", [](FactsBuilder& b) { b.facts.language = "pl_PL"; }, Verdict::Failed,
           "dokumentu „pl_PL” nie jest poprawnym"},
          {"malformed element tag", [](FactsBuilder& b) { b[b.element("P", b.document)].language = "en US"; },
           Verdict::Failed, "Element P \\(strona 1\\) ma niepoprawny kod języka „en US”"},
          {"malformed marked-content tag", [](FactsBuilder& b) { b.text(b.document, "de-"); }, Verdict::Failed,
           "Tekst na stronie 1 ma niepoprawny kod języka „de-”"},
          {"no document language, each text its own",
           [](FactsBuilder& b) {
             // With no document language each text needs its own: the text under P takes "pl" from
             // the Document element above it, and the text outside any element carries "en" in its
             // marked content.
             b.facts.language.reset();
             b[b.document].language = "pl";
             b.text(b.element("P", b.document));
             b.text(std::nullopt, "en");
           },
           Verdict::Passed, "każdy tekst ma podany swój język"},
          {"no document language, a text without",
           [](FactsBuilder& b) {
             b.facts.language.reset();
             // Text under P with no language anywhere fails, and the message lists its page.
             b.text(b.element("P", b.document));
           },
           Verdict::Failed, "na stronach: 1 "},
          {"an empty Lang hides the document's",
           [](FactsBuilder& b) {
             const auto quote = b.element("Quote", b.document);
             // An empty Lang on Quote counts as set, so the Span below it takes no language from
             // the document.
             b[quote].language = "";
             b.text(b.element("Span", quote));
           },
           Verdict::Failed, "na stronach: 1 "},
          {"marked content tells what its element does not",
           [](FactsBuilder& b) {
             // The element's empty Lang is covered by the marked content's own "pl".
             b[b.document].language = "";
             b.text(b.document, "pl");
           },
           Verdict::Passed, "„pl”"},
          {"alternative text without a language",
           [](FactsBuilder& b) {
             // An empty document language counts as none for the Figure's alternative text.
             b.facts.language = "";
             b[b.element("Figure", b.document)].alt = "Wykres";
           },
           Verdict::Failed, "opis elementu Figure"},
          {"bookmarks without a language",
           [](FactsBuilder& b) {
             b.facts.language.reset();
             // With bookmarks present, the missing document language fails.
             b.facts.has_outline = true;
           },
           Verdict::Failed, "zakładki"},
          {"an annotation's description without a language",
           [](FactsBuilder& b) {
             b.facts.language.reset();
             // An annotation tied to an Annot element with no language, while the document gives
             // none either.
             b.facts.annotations.push_back({"Text", 0, true, false, "Annot", b.element("Annot", b.document)});
           },
           Verdict::Failed, "opis adnotacji Text"},
          {"the annotation's element tells it",
           [](FactsBuilder& b) {
             b.facts.language.reset();
             const auto annot = b.element("Annot", b.document);
             // Giving that element a language is enough for the annotation's description.
             b[annot].language = "pl";
             b.facts.annotations.push_back({"Text", 0, true, false, "Annot", annot});
           },
           Verdict::Passed, "każdy tekst"},
      });
  auto english = testing_support::project_of({});
  english.metadata.language = "en";
  // The file's "pl" against a project asking for "en" fails; the next case shows the comparison
  // ignores letter case.
  expect_cases(check_language, {{"unlike the project's", unchanged, Verdict::Failed, "język „pl”, a projekt „en”"}},
               &english);
  const auto polish = testing_support::project_of({});
  expect_cases(
      check_language,
      {{"as the project's, in capitals", [](FactsBuilder& b) { b.facts.language = "PL"; }, Verdict::Passed, "„PL”"}},
      &polish);
}

TEST(DocumentChecks, TheMetadataLanguageAsTypedIsTheUsersToMend) {
  auto typed = testing_support::project_of({});
  // The typed language has an underscore and a trailing space; the file carries it without the
  // space, so the fault is traced to the metadata field and the advice points there.
  typed.metadata.language = "pl_PL ";
  FactsBuilder built;
  built.facts.language = "pl_PL";
  const auto item = built.run(check_language, &typed);
  EXPECT_EQ(item.verdict, Verdict::Failed);
  EXPECT_EQ(item.mender, Mender::Metadata);
  EXPECT_NE(item.advice.find("w polu „Język”"), std::string::npos) << item.advice;
  built.facts.language = "de_DE";
  // A file tag other than the typed one is the renderer's to mend, and without a project the
  // file's.
  EXPECT_EQ(built.run(check_language, &typed).mender, Mender::Renderer);
  EXPECT_EQ(built.run(check_language).mender, Mender::File);
}

// Words of a paragraph (block 1) and a heading (block 2), as the pages give them.
Project spaced_project() {
  auto paragraph = testing_support::block_of("paragraph");
  paragraph.text = "Zebranie zarządu";
  auto heading = testing_support::block_of("heading");
  heading.level = 1;
  heading.text = "Porządek obrad";
  return testing_support::project_of({paragraph, heading});
}

TEST(TextCheck, SaysWhoseTheLostWordsAre) {
  const auto project = spaced_project();
  struct TextCase {
    const char* what;
    const char* pages;
    Verdict verdict;
    std::optional<Mender> mender;
    std::vector<std::size_t> blocks;
    const char* message;
  };
  // pages is the text the pages yield; blocks lists the project's blocks the check blames and
  // mender who must mend them. Letters of the paragraph alone apart point to the stylesheet, while
  // with the heading's apart too only block 2 is named, for the renderer. A lost word is quoted.
  const std::vector<TextCase> cases = {
      {"every word whole", "Zebranie zarządu Porządek obrad", Verdict::Passed, std::nullopt, {}, "słów: 4"},
      {"the paragraph's letters apart",
       "Z e b r a n i e z a r z ą d u Porządek obrad",
       Verdict::Failed,
       Mender::Stylesheet,
       {1},
       "rozbite na pojedyncze litery"},
      {"the heading's letters apart too",
       "Z e b r a n i e zarządu P o r z ą d e k obrad",
       Verdict::Failed,
       Mender::Renderer,
       {2},
       "Słów z bloków: 2 nie da się wydobyć"},
      {"a word gone", "Zebranie zarządu obrad", Verdict::Failed, Mender::Renderer, {2}, "„Porządek”"},
  };
  for (const auto& [what, shown, verdict, mender, blocks, message] : cases) {
    FactsBuilder built;
    built.pages_show(shown);
    const auto item = built.run(check_text, &project);
    EXPECT_EQ(item.verdict, verdict) << what << ": " << item.message;
    EXPECT_EQ(item.mender, mender) << what;
    EXPECT_EQ(item.blocks, blocks) << what;
    EXPECT_TRUE(std::regex_search(item.message, std::regex(message))) << what << ": " << item.message;
  }
  FactsBuilder unread;
  // When the pages hold too much content to read, the text is left to a person, with or without a
  // project.
  unread.texts.reading = PageTexts::Reading::TooMuchContent;
  EXPECT_EQ(unread.run(check_text, &project).verdict, Verdict::Manual);
  EXPECT_EQ(unread.run(check_text).verdict, Verdict::Manual);
}

TEST(DocumentChecks, Fonts) {
  expect_cases(check_fonts, {
                                {"embedded and mapped",
                                 [](FactsBuilder& b) {
                                   // Each font gives its name, its page counted from zero, then
                                   // whether it is embedded, whether it maps to Unicode and
                                   // whether it is never visible, as the four cases and their
                                   // messages show.
                                   b.facts.fonts = {{"DejaVuSans", 0, true, true, false}};
                                 },
                                 Verdict::Passed, "liczba: 1"},
                                {"not embedded",
                                 [](FactsBuilder& b) {
                                   // Page index 2 appears as "strona 3" in the message.
                                   b.facts.fonts = {{"Arial", 2, false, true, false}};
                                 },
                                 Verdict::Failed, "Arial \\(strona 3\\) nie jest osadzona"},
                                {"not embedded, never visible",
                                 [](FactsBuilder& b) {
                                   // An unembedded font passes when it is never visible.
                                   b.facts.fonts = {{"GlyphLessFont", 0, false, true, true}};
                                 },
                                 Verdict::Passed, "liczba: 1"},
                                {"no way to Unicode",
                                 [](FactsBuilder& b) {
                                   b.facts.fonts = {{"Symbole", 0, true, false, false}};
                                 },
                                 Verdict::Failed, "Symbole \\(strona 1\\) nie ma odwzorowania"},
                            });
}

TEST(DocumentChecks, TabOrder) {
  expect_cases(check_tab_order, {
                                    {"no annotations", unchanged, Verdict::Passed, "Każda strona"},
                                    {"annotations in the structure's order",
                                     [](FactsBuilder& b) { b.facts.pages[0] = {true, true, 0, 0, 0, {}}; },
                                     Verdict::Passed, "Każda strona"},
                                    {"annotations in another order",
                                     [](FactsBuilder& b) {
                                       // Three pages, the second and third flagged as not
                                       // following the structure's order; the message lists them
                                       // as pages 2 and 3.
                                       b.facts.pages.resize(3);
                                       b.facts.pages[1] = {true, false, 0, 0, 0, {}};
                                       b.facts.pages[2] = {true, false, 0, 0, 0, {}};
                                     },
                                     Verdict::Failed, "Na stronach: 2, 3 klawisz Tab"},
                                });
}

TEST(DocumentChecks, ContentOutsideTheStructure) {
  expect_cases(
      check_untagged_content,
      {
          {"all tagged", unchanged, Verdict::Passed, "Cała treść"},
          {"untagged painting",
           [](FactsBuilder& b) {
             // Page index 1 holds four untagged painting operations; the message gives page 2 and
             // the count, which ".*" reaches over.
             b.facts.pages.resize(2);
             b.facts.pages[1].untagged_operations = 4;
           },
           Verdict::Failed, "Na stronach: 2 jest treść poza znacznikami.*operacji rysowania: 4\\)"},
          {"tagged content inside an artifact", [](FactsBuilder& b) { b.facts.pages[0].tagged_in_artifacts = 1; },
           Verdict::Failed, "Na stronach: 1 treść otagowana jest schowana w artefakcie"},
          {"an artifact inside tagged content", [](FactsBuilder& b) { b.facts.pages[0].artifacts_in_tagged = 2; },
           Verdict::Failed, "Na stronach: 1 artefakt przerywa treść otagowaną"},
      });
}

}  // namespace
}  // namespace orvelle::pdf_check
