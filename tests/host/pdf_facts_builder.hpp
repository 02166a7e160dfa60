#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pdf_check/check_input.hpp"
#include "pdf_check/pdf_facts.hpp"
#include "records/project.hpp"

// The facts a check reads, built by hand: a file that conforms (tagged, PDF/UA
// part 1, titled "Raport", in Polish, one page) to which a test adds elements,
// content and faults.
namespace orvelle::testing_support {

class FactsBuilder {
 public:
  FactsBuilder() {
    facts.marked = true;
    facts.has_structure_tree = true;
    facts.language = "pl";
    facts.display_doc_title = true;
    facts.xmp =
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)"
        R"(<rdf:Description rdf:about="" xmlns:pdfuaid="http://www.aiim.org/pdfua/ns/id/" pdfuaid:part="1")"
        R"( xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title><rdf:Alt>)"
        R"(<rdf:li xml:lang="x-default">Raport</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>)";
    facts.pages.resize(1);
    document = element("Document", std::nullopt, 0);
  }

  // A new element under `parent`, holding `content` pieces of marked content
  // of its own, on page 1.
  std::size_t element(std::string type, std::optional<std::size_t> parent, std::size_t content = 1) {
    pdf_check::StructureElement made;
    made.type = std::move(type);
    made.parent = parent;
    made.page = 0;
    made.content_kids = content;
    facts.elements.push_back(std::move(made));
    const auto index = facts.elements.size() - 1;
    if (parent) facts.elements[*parent].children.push_back(index);
    return index;
  }

  // Text or an image of `element` on page 1, with the Lang of its marked
  // content when given.
  void text(std::optional<std::size_t> element, std::optional<std::string> language = std::nullopt) {
    facts.pages[0].uses.push_back({element, true, false, std::move(language)});
  }
  void image(std::optional<std::size_t> element) { facts.pages[0].uses.push_back({element, false, true, {}}); }

  pdf_check::StructureElement& operator[](std::size_t index) { return facts.elements[index]; }

  pdf_check::CheckItem run(pdf_check::CheckItem (*check)(const pdf_check::CheckInput&),
                           const Project* project = nullptr) const {
    return check(pdf_check::CheckInput{facts, texts, project});
  }

  // One page that shows `text`, as poppler would give it.
  void pages_show(const std::string& text) {
    pdf_check::PageText page{pdf_check::words_of(text), ""};
    for (const auto& word : page.words) page.letters += word;
    texts.reading = pdf_check::PageTexts::Reading::Read;
    texts.pages = {page};
  }

  pdf_check::PdfFacts facts;
  pdf_check::PageTexts texts;
  std::size_t document = 0;
};

inline Block block_of(const char* type) {
  Block block;
  block.id = type;
  block.type = type;
  return block;
}

// A project in Polish titled "Raport" with the given blocks.
inline Project project_of(std::vector<Block> blocks) {
  Project project;
  project.metadata = {"Raport", "pl", "", "", true, false};
  project.blocks = std::move(blocks);
  return project;
}

}  // namespace orvelle::testing_support
