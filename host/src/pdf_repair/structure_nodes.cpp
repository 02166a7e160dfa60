/*
 * Reads a PDF structure tree into a flat list of nodes, and offers small helpers for reading and
 * editing structure elements. read_structure_nodes starts visit at the root's K. visit walks depth
 * first and appends each element before its kids, so indices follow document order and a parent's
 * index is always lower than its children's.
 */
#include "pdf_repair/structure_nodes.hpp"

#include <set>

namespace orvelle::pdf_repair {
namespace {

// Deeper than any renderer nests; keeps a hostile file off the stack's end.
constexpr std::size_t kMaxDepth = 256;

void visit(QPDFObjectHandle kids, std::optional<std::size_t> parent, std::size_t depth,
           std::vector<StructureNode>& nodes, std::set<QPDFObjGen>& seen) {
  // Kids of the root are at depth 0, so an element nested deeper than 256 levels is dropped along
  // with everything under it.
  if (depth > kMaxDepth) return;
  // K may hold one kid or an array of them. Integers, and marked-content or object references,
  // fail is_element and are skipped.
  for (auto kid : kids.isArray() ? kids.getArrayAsVector() : std::vector<QPDFObjectHandle>{kids}) {
    if (!is_element(kid)) continue;
    // An element reached twice (a shared or looping kid) is read once.
    if (kid.isIndirect() && !seen.insert(kid.getObjGen()).second) continue;
    const std::size_t index = nodes.size();
    if (parent) nodes[*parent].children.push_back(index);
    nodes.push_back({kid, parent, {}});
    visit(kid.getKeyIfDict("/K"), index, depth + 1, nodes, seen);
  }
}

}  // namespace

std::vector<StructureNode> read_structure_nodes(QPDFObjectHandle tree_root) {
  std::vector<StructureNode> nodes;
  std::set<QPDFObjGen> seen;
  visit(tree_root.getKeyIfDict("/K"), std::nullopt, 0, nodes, seen);
  return nodes;
}

std::string type_of(QPDFObjectHandle element) {
  auto type = element.getKeyIfDict("/S");
  // For example, /Figure gives "Figure"; an S that is not a name gives an empty string.
  return type.isName() ? type.getName().substr(1) : std::string();
}

void set_type(QPDFObjectHandle element, std::string_view type) {
  element.replaceKey("/S", QPDFObjectHandle::newName("/" + std::string(type)));
}

// Marked-content and object references are dictionaries too, but have no S.
bool is_element(QPDFObjectHandle kid) { return kid.isDictionary() && kid.getKeyIfDict("/S").isName(); }

bool has_text_alternative(QPDFObjectHandle element) {
  return element.getKeyIfDict("/Alt").isString() || element.getKeyIfDict("/ActualText").isString();
}

std::vector<QPDFObjectHandle> kids_of(QPDFObjectHandle element) {
  auto kids = element.getKeyIfDict("/K");
  if (kids.isArray()) return kids.getArrayAsVector();
  if (kids.isNull()) return {};
  return {kids};
}

void set_kids(QPDFObjectHandle element, const std::vector<QPDFObjectHandle>& kids) {
  element.replaceKey("/K", QPDFObjectHandle::newArray(kids));
}

QPDFObjectHandle new_element(QPDF& pdf, std::string_view type, QPDFObjectHandle parent,
                             const std::vector<QPDFObjectHandle>& kids) {
  // The new element is not added to the parent's K. The caller places it there, and must also take
  // the moved kids out of where they were.
  auto element = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
  element.replaceKey("/Type", QPDFObjectHandle::newName("/StructElem"));
  set_type(element, type);
  element.replaceKey("/P", parent);
  if (auto page = parent.getKeyIfDict("/Pg"); page.isIndirect()) element.replaceKey("/Pg", page);
  set_kids(element, kids);
  for (auto kid : kids) {
    if (is_element(kid)) kid.replaceKey("/P", element);
  }
  return element;
}

}  // namespace orvelle::pdf_repair
