/*
 * Builds small one-page tagged PDFs from a tree of FixtureNode values and reads PDFs back into
 * plain values that tests can compare. FixtureBuilder sets up the catalog first (language,
 * MarkInfo, optional viewer preferences and XMP, and optionally a link that no structure element
 * refers to). Its build then walks the node tree once, making one structure element per element
 * node and noting those with ids, and writes the file to memory. OutlineWriter prints the
 * structure tree as indented lines, one per element or annotation reference, marking ids absent
 * from the ID tree and /P entries that do not name the parent. document_facts gathers catalog,
 * info and link-annotation values.
 */
#include "structure_fixtures.hpp"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <map>

namespace orvelle::testing_support {
namespace {

// Adds the slash a PDF name needs, so name("P") gives /P.
QPDFObjectHandle name(const std::string& text) { return QPDFObjectHandle::newName("/" + text); }

class FixtureBuilder {
 public:
  // The page and its empty /Annots array must exist before new_annotation runs, since it appends
  // to that array; the outside link is added here and is never referenced from the structure tree.
  explicit FixtureBuilder(const FixtureCatalog& catalog) {
    pdf_.emptyPDF();
    page_ = pdf_.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>"));
    QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(page_), false);
    page_.replaceKey("/Annots", QPDFObjectHandle::newArray());
    auto root = pdf_.getRoot();
    root.replaceKey("/Lang", QPDFObjectHandle::newUnicodeString(catalog.language));
    root.replaceKey("/MarkInfo", QPDFObjectHandle::parse("<< /Type /MarkInfo /Marked true >>"));
    if (catalog.display_doc_title) {
      root.replaceKey("/ViewerPreferences", QPDFObjectHandle::parse("<< /DisplayDocTitle true >>"));
    }
    if (catalog.xmp) root.replaceKey("/Metadata", pdf_.newStream(*catalog.xmp));
    if (catalog.link_outside_structure) new_annotation("https://poza.example/");
    tree_root_ = pdf_.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /StructTreeRoot >>"));
    root.replaceKey("/StructTreeRoot", tree_root_);
  }

  // The whole node tree hangs under a one-item /K array on the root; /IDTree is written only when
  // some node had an id, so a fixture without ids has none.
  std::string build(const FixtureNode& document) {
    tree_root_.replaceKey("/K", QPDFObjectHandle::newArray({make(document, tree_root_)}));
    if (!ids_.empty()) {
      auto tree = QPDFNameTreeObjectHelper::newEmpty(pdf_);
      for (const auto& [id, element] : ids_) tree.insert(id, element);
      tree_root_.replaceKey("/IDTree", tree.getObjectHandle());
    }
    QPDFWriter writer(pdf_);
    // The file is written to memory and copied into the returned string, so nothing touches disk.
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  }

 private:
  // Each call makes an indirect link annotation on the one page; /URI is set after parsing so the
  // address is stored as a string, not read as PDF syntax.
  QPDFObjectHandle new_annotation(const std::string& address) {
    auto annotation = pdf_.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Link /Rect [10 10 50 20] /Border [0 0 0] /F 4 /A << /S /URI /Type /Action >> >>"));
    annotation.getKey("/A").replaceKey("/URI", QPDFObjectHandle::newString(address));
    page_.getKey("/Annots").appendItem(annotation);
    return annotation;
  }

  // Recursive: each element's /P is the parent passed in, marked-content kids add their MCID and
  // point /Pg at the page, link kids become /OBJR dictionaries naming a new annotation, and /K is
  // always an array, even with one kid or none.
  QPDFObjectHandle make(const FixtureNode& node, QPDFObjectHandle parent) {
    auto element = pdf_.makeIndirectObject(QPDFObjectHandle::newDictionary());
    element.replaceKey("/Type", name("StructElem"));
    element.replaceKey("/S", name(node.type));
    element.replaceKey("/P", parent);
    if (node.alt) element.replaceKey("/Alt", QPDFObjectHandle::newUnicodeString(*node.alt));
    if (node.id) {
      element.replaceKey("/ID", QPDFObjectHandle::newString(*node.id));
      // A later node with the same id replaces the earlier one here, so the ID tree names only the
      // last of them.
      ids_[*node.id] = element;
    }
    auto kids = QPDFObjectHandle::newArray();
    for (const auto& kid : node.kids) {
      switch (kid.kind) {
        case FixtureNode::Kind::Element:
          kids.appendItem(make(kid, element));
          break;
        case FixtureNode::Kind::MarkedContent:
          element.replaceKey("/Pg", page_);
          kids.appendItem(QPDFObjectHandle::newInteger(kid.mcid));
          break;
        case FixtureNode::Kind::LinkAnnotation: {
          auto reference = QPDFObjectHandle::parse("<< /Type /OBJR >>");
          reference.replaceKey("/Obj", new_annotation(kid.address));
          reference.replaceKey("/Pg", page_);
          kids.appendItem(reference);
          break;
        }
      }
    }
    element.replaceKey("/K", kids);
    return element;
  }

  QPDF pdf_;
  QPDFObjectHandle page_;
  QPDFObjectHandle tree_root_;
  std::map<std::string, QPDFObjectHandle> ids_;
};

// Shows "?" for a value that is not a string, so a malformed ID or Ref still yields a line.
std::string text_of(QPDFObjectHandle object) { return object.isString() ? object.getUTF8Value() : "?"; }

class OutlineWriter {
 public:
  explicit OutlineWriter(QPDF& pdf) : pdf_(pdf) {}

  std::string write() {
    auto tree_root = pdf_.getRoot().getKey("/StructTreeRoot");
    auto id_tree = tree_root.getKey("/IDTree");
    // Without an /IDTree, ids_ stays empty and visit marks every ID as not in the ID tree.
    if (id_tree.isDictionary()) ids_.emplace(id_tree, pdf_);
    visit_kids(tree_root, 0);
    return std::move(out_);
  }

 private:
  void visit_kids(QPDFObjectHandle parent, std::size_t depth) {
    auto kids = parent.getKey("/K");
    // /K may be one object or an array; wrapping a single object lets one loop handle both, and a
    // missing /K becomes one null that neither check matches.
    for (auto kid : kids.isArray() ? kids.getArrayAsVector() : std::vector<QPDFObjectHandle>{kids}) {
      if (kid.isDictionary() && kid.getKey("/S").isName()) visit(kid, parent, depth);
      if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/OBJR")) {
        auto contents = kid.getKey("/Obj").getKey("/Contents");
        line(depth, "annotation" + (contents.isString() ? " \"" + contents.getUTF8Value() + "\"" : std::string()));
      }
    }
  }

  void visit(QPDFObjectHandle element, QPDFObjectHandle parent, std::size_t depth) {
    // Drops the leading slash of the role, so /P prints as P.
    std::string text = element.getKey("/S").getName().substr(1);
    if (auto alt = element.getKey("/Alt"); alt.isString()) text += " Alt=\"" + alt.getUTF8Value() + "\"";
    if (auto id = element.getKey("/ID"); !id.isNull()) {
      text += " ID=\"" + text_of(id) + "\"";
      QPDFObjectHandle registered;
      // Flagged when there is no ID tree, the id is not in it, or it maps to a different object
      // than this element.
      if (!ids_ || !ids_->findObject(text_of(id), registered) || registered.getObjGen() != element.getObjGen()) {
        text += " (not in the ID tree)";
      }
    }
    if (auto refs = element.getKey("/Ref"); refs.isArray()) {
      for (auto ref : refs.getArrayAsVector()) text += " Ref=\"" + text_of(ref.getKey("/ID")) + "\"";
    }
    auto kids = element.getKey("/K");
    for (auto kid : kids.isArray() ? kids.getArrayAsVector() : std::vector<QPDFObjectHandle>{kids}) {
      // MCIDs go on the element's own line, e.g. "P #0 #1".
      if (kid.isInteger()) text += " #" + std::to_string(kid.getIntValue());
    }
    if (element.getKey("/P").getObjGen() != parent.getObjGen()) text += " (P is not its parent)";
    line(depth, text);
    visit_kids(element, depth + 1);
  }

  // Two spaces per level: depth 2 gives four spaces of indent.
  void line(std::size_t depth, const std::string& text) { out_ += std::string(2 * depth, ' ') + text + "\n"; }

  QPDF& pdf_;
  std::optional<QPDFNameTreeObjectHelper> ids_;
  std::string out_;
};

}  // namespace

FixtureNode element(std::string type, std::vector<FixtureNode> kids) {
  FixtureNode node;
  node.type = std::move(type);
  node.kids = std::move(kids);
  return node;
}

FixtureNode content(int mcid) {
  FixtureNode node;
  node.kind = FixtureNode::Kind::MarkedContent;
  node.mcid = mcid;
  return node;
}

FixtureNode annotation(std::string address) {
  FixtureNode node;
  node.kind = FixtureNode::Kind::LinkAnnotation;
  node.address = std::move(address);
  return node;
}

FixtureNode with_alt(FixtureNode node, std::string alt) {
  node.alt = std::move(alt);
  return node;
}

FixtureNode with_id(FixtureNode node, std::string id) {
  node.id = std::move(id);
  return node;
}

std::string chromium_shaped_pdf(const FixtureNode& document, const FixtureCatalog& catalog) {
  return FixtureBuilder(catalog).build(document);
}

std::string structure_outline(std::string_view pdf) {
  QPDF reader;
  reader.processMemoryFile("fixture", pdf.data(), pdf.size());
  return OutlineWriter(reader).write();
}

// The version comes from the header; display_doc_title is false when the key is absent or not a
// boolean.
DocumentFacts document_facts(std::string_view pdf) {
  QPDF reader;
  reader.processMemoryFile("fixture", pdf.data(), pdf.size());
  DocumentFacts facts;
  facts.version = reader.getPDFVersion();
  auto root = reader.getRoot();
  if (auto metadata = root.getKey("/Metadata"); metadata.isStream()) {
    // The stream is decoded through generalized filters, so xmp holds the packet text rather than
    // compressed bytes.
    auto data = metadata.getStreamData(qpdf_dl_generalized);
    facts.xmp = std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  if (auto title = reader.getTrailer().getKey("/Info").getKey("/Title"); title.isString()) {
    facts.info_title = title.getUTF8Value();
  }
  auto display = root.getKey("/ViewerPreferences").getKey("/DisplayDocTitle");
  facts.display_doc_title = display.isBool() && display.getBoolValue();
  // One entry per link annotation, page by page, holding nullopt where /Contents is missing or not
  // a string, so positions still line up with the links.
  for (auto& page : QPDFPageDocumentHelper(reader).getAllPages()) {
    for (auto& link : page.getAnnotations("/Link")) {
      auto contents = link.getObjectHandle().getKey("/Contents");
      facts.link_contents.push_back(contents.isString() ? std::optional(contents.getUTF8Value()) : std::nullopt);
    }
  }
  return facts;
}

}  // namespace orvelle::testing_support
