#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small PDFs shaped as Chromium's tagged print shapes a generated document
// (the structure tree, the catalog, link annotations; no page content), and
// the structure of a PDF read back as an outline, so that tests pin
// structure, never bytes.
namespace orvelle::testing_support {

// An element of a fixture's structure tree, or one of its other kids.
struct FixtureNode {
  enum class Kind { Element, MarkedContent, LinkAnnotation };
  Kind kind = Kind::Element;
  std::string type;     // an element's S
  int mcid = 0;         // marked content
  std::string address;  // a link annotation's URI
  std::optional<std::string> alt = std::nullopt;
  std::optional<std::string> id = std::nullopt;  // registered in the ID tree, as Chromium does for TH
  std::vector<FixtureNode> kids;
};

FixtureNode element(std::string type, std::vector<FixtureNode> kids = {});
FixtureNode content(int mcid);
// A kid that refers to a new link annotation on the page (OBJR).
FixtureNode annotation(std::string address);
FixtureNode with_alt(FixtureNode node, std::string alt);
FixtureNode with_id(FixtureNode node, std::string id);

struct FixtureCatalog {
  std::string language = "pl";
  bool display_doc_title = false;
  std::optional<std::string> xmp;       // an XMP stream already in the file
  bool link_outside_structure = false;  // one more link annotation that no element reaches
};

std::string chromium_shaped_pdf(const FixtureNode& document, const FixtureCatalog& catalog = {});

// One line per element, two spaces deeper per level: its type, then Alt,
// ID and Ref (by the ID of the element it names) where present, and its
// marked content as #n. A link annotation is "annotation" with its
// Contents. Faults of the tree itself are written out: an element whose P
// is not its parent, an ID that the ID tree does not give back.
std::string structure_outline(std::string_view pdf);

// What the file says about itself outside the structure.
struct DocumentFacts {
  std::string version;
  std::optional<std::string> xmp;
  std::optional<std::string> info_title;
  bool display_doc_title = false;
  std::vector<std::optional<std::string>> link_contents;  // every link annotation, page order
};

DocumentFacts document_facts(std::string_view pdf);

}  // namespace orvelle::testing_support
