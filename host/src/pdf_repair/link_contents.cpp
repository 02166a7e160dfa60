/*
 * Fills in the Contents of link annotations. describe_links first pairs the structure's Link
 * elements with the document's link texts by position, and describes the annotations that each
 * element references. It then goes over every page's link annotations with no text, so those still
 * undescribed take their URI. describe never overwrites a non-blank Contents, which keeps the
 * second pass from replacing the text given in the first.
 */
#include "pdf_repair/link_contents.hpp"

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "common/utf8.hpp"
#include "pdf_repair/structure_nodes.hpp"

namespace orvelle::pdf_repair {
namespace {

bool is_blank_text(std::string_view text) { return trimmed(text).empty(); }

bool is_link_annotation(QPDFObjectHandle annotation) {
  return annotation.isDictionary() && annotation.getKeyIfDict("/Subtype").isNameAndEquals("/Link");
}

bool has_contents(QPDFObjectHandle annotation) {
  auto contents = annotation.getKeyIfDict("/Contents");
  return contents.isString() && !is_blank_text(contents.getUTF8Value());
}

std::string address_of(QPDFObjectHandle annotation) {
  auto uri = annotation.getKeyIfDict("/A").getKeyIfDict("/URI");
  return uri.isString() ? uri.getUTF8Value() : std::string();
}

void describe(QPDFObjectHandle annotation, const std::string& text) {
  if (!is_link_annotation(annotation) || has_contents(annotation)) return;
  // A blank link text falls back to the URI; when that is missing or blank too, the annotation is
  // left without Contents.
  const auto description = is_blank_text(text) ? address_of(annotation) : text;
  if (is_blank_text(description)) return;
  annotation.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(description));
}

// The annotations that a Link element reaches through its object references.
std::vector<QPDFObjectHandle> annotations_of(QPDFObjectHandle link) {
  std::vector<QPDFObjectHandle> found;
  for (auto kid : kids_of(link)) {
    // Only OBJR kids point at annotations; marked-content kids and child elements are skipped.
    if (kid.isDictionary() && kid.getKeyIfDict("/Type").isNameAndEquals("/OBJR"))
      found.push_back(kid.getKeyIfDict("/Obj"));
  }
  return found;
}

}  // namespace

void describe_links(QPDF& pdf, const std::vector<std::string>& link_texts) {
  std::vector<QPDFObjectHandle> links;
  for (const auto& node : read_structure_nodes(pdf.getRoot().getKeyIfDict("/StructTreeRoot"))) {
    if (type_of(node.element) == "Link") links.push_back(node.element);
  }
  // With unequal counts no link text is used, and every annotation is named by its address in the
  // pass below.
  if (links.size() == link_texts.size()) {
    for (std::size_t i = 0; i < links.size(); ++i) {
      for (auto annotation : annotations_of(links[i])) describe(annotation, link_texts[i]);
    }
  }
  // Whatever is left, a link outside the structure included, is named by its address.
  for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    for (auto& annotation : page.getAnnotations("/Link")) describe(annotation.getObjectHandle(), "");
  }
}

}  // namespace orvelle::pdf_repair
