#include "pdf_check/structure_tree.hpp"

#include <set>

namespace orvelle::pdf_check {
namespace {

// Deeper trees than this are not made by any renderer; the limit keeps a
// hostile file from exhausting the stack.
constexpr std::size_t kMaxDepth = 256;

bool is_element(QPDFObjectHandle node) { return node.isDictionary() && node.getKeyIfDict("/S").isName(); }

bool is_table_attribute(QPDFObjectHandle attribute) {
  return attribute.isDictionary() && attribute.getKeyIfDict("/O").isNameAndEquals("/Table");
}

// The attribute objects of an element: A holds one, or an array of them
// (each possibly followed by a revision number).
std::vector<QPDFObjectHandle> table_attributes(QPDFObjectHandle element) {
  std::vector<QPDFObjectHandle> found;
  auto attributes = element.getKeyIfDict("/A");
  if (is_table_attribute(attributes)) found.push_back(attributes);
  if (attributes.isArray()) {
    for (auto entry : attributes.aitems()) {
      if (is_table_attribute(entry)) found.push_back(entry);
    }
  }
  return found;
}

std::string text_value(QPDFObjectHandle object) { return object.isString() ? object.getUTF8Value() : std::string(); }

class StructureWalk {
 public:
  StructureWalk(QPDFObjectHandle role_map, const PageNumbers& pages) : role_map_(role_map), pages_(pages) {}

  void visit_kids(QPDFObjectHandle kids, std::optional<std::size_t> parent, std::optional<std::size_t> page,
                  std::size_t depth) {
    if (kids.isArray()) {
      for (auto kid : kids.aitems()) visit(kid, parent, page, depth);
    } else {
      visit(kids, parent, page, depth);
    }
  }

  std::vector<StructureElement> take() { return std::move(elements_); }

 private:
  void visit(QPDFObjectHandle node, std::optional<std::size_t> parent, std::optional<std::size_t> page,
             std::size_t depth) {
    if (!is_element(node) || depth > kMaxDepth) return;
    // An element reached twice (a shared or looping kid) is read once.
    if (node.isIndirect() && !seen_.insert(node.getObjGen()).second) return;

    StructureElement element;
    element.type = standard_type(node, role_map_);
    element.alt = text_value(node.getKeyIfDict("/Alt"));
    element.actual_text = text_value(node.getKeyIfDict("/ActualText"));
    for (auto attribute : table_attributes(node)) {
      element.has_scope = element.has_scope || attribute.getKeyIfDict("/Scope").isName();
      element.has_headers = element.has_headers || attribute.getKeyIfDict("/Headers").isArray();
    }
    element.parent = parent;
    element.page = page_of(node.getKeyIfDict("/Pg"));
    if (!element.page) element.page = page;

    const std::size_t index = elements_.size();
    if (parent) elements_[*parent].children.push_back(index);
    elements_.push_back(std::move(element));
    visit_kids(node.getKeyIfDict("/K"), index, elements_[index].page, depth + 1);
  }

  std::optional<std::size_t> page_of(QPDFObjectHandle page) const {
    if (!page.isIndirect()) return std::nullopt;
    auto found = pages_.find(page.getObjGen());
    if (found == pages_.end()) return std::nullopt;
    return found->second;
  }

  QPDFObjectHandle role_map_;
  const PageNumbers& pages_;
  std::vector<StructureElement> elements_;
  std::set<QPDFObjGen> seen_;
};

}  // namespace

std::string standard_type(QPDFObjectHandle element, QPDFObjectHandle role_map) {
  auto type = element.getKeyIfDict("/S");
  for (int step = 0; step < 8 && role_map.isDictionary(); ++step) {
    if (!type.isName()) break;
    auto mapped = role_map.getKeyIfDict(type.getName());
    if (!mapped.isName()) break;
    type = mapped;
  }
  return type.isName() ? type.getName().substr(1) : std::string();
}

std::vector<StructureElement> read_structure_elements(QPDFObjectHandle tree_root, const PageNumbers& pages) {
  StructureWalk walk(tree_root.getKeyIfDict("/RoleMap"), pages);
  walk.visit_kids(tree_root.getKeyIfDict("/K"), std::nullopt, std::nullopt, 0);
  return walk.take();
}

}  // namespace orvelle::pdf_check
