#include "pdf_repair/structure_repair.hpp"

#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include <algorithm>

#include "pdf_repair/structure_nodes.hpp"

namespace orvelle::pdf_repair {
namespace {

using Nodes = std::vector<StructureNode>;

QPDFObjectHandle tree_root_of(QPDF& pdf) { return pdf.getRoot().getKeyIfDict("/StructTreeRoot"); }

std::vector<std::string> child_types(const Nodes& nodes, std::size_t parent) {
  std::vector<std::string> types;
  for (const auto child : nodes[parent].children) types.push_back(type_of(nodes[child].element));
  return types;
}

std::optional<std::size_t> child_of_type(const Nodes& nodes, std::size_t parent, std::string_view type) {
  for (const auto child : nodes[parent].children) {
    if (type_of(nodes[child].element) == type) return child;
  }
  return std::nullopt;
}

bool all_elements(const std::vector<QPDFObjectHandle>& kids) {
  return !kids.empty() && std::all_of(kids.begin(), kids.end(), [](QPDFObjectHandle kid) { return is_element(kid); });
}

// The footnotes footer: the one element holding exactly an H2 and an L (no
// block of the document holds both), standing last among its siblings.
std::optional<std::size_t> footnotes_footer(const Nodes& nodes) {
  std::optional<std::size_t> found;
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    if (child_types(nodes, index) != std::vector<std::string>{"H2", "L"}) continue;
    if (found) return std::nullopt;
    found = index;
  }
  if (!found || !nodes[*found].parent) return std::nullopt;
  const auto& siblings = nodes[*nodes[*found].parent].children;
  if (siblings.back() != *found) return std::nullopt;
  return found;
}

bool is_inside(const Nodes& nodes, std::size_t index, std::size_t ancestor) {
  for (auto parent = nodes[index].parent; parent; parent = nodes[*parent].parent) {
    if (*parent == ancestor) return true;
  }
  return false;
}

// A footnote's mark: the <sup> that ends its paragraph, an inline NonStruct
// holding elements of its own (its text), where plain text runs hold none.
std::vector<std::size_t> reference_marks(const Nodes& nodes, std::size_t footer) {
  std::vector<std::size_t> marks;
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    if (type_of(nodes[index].element) != "P" || is_inside(nodes, index, footer)) continue;
    const auto& children = nodes[index].children;
    if (children.empty()) continue;
    const auto last = children.back();
    if (type_of(nodes[last].element) == "NonStruct" && !nodes[last].children.empty()) marks.push_back(last);
  }
  return marks;
}

// An ID that the tree's ID tree does not hold yet, added to it for `element`.
QPDFObjectHandle register_unique_id(QPDF& pdf, QPDFObjectHandle tree_root, const std::string& wanted,
                                    QPDFObjectHandle element) {
  auto id_tree = tree_root.getKeyIfDict("/IDTree");
  if (!id_tree.isDictionary()) {
    id_tree = QPDFNameTreeObjectHelper::newEmpty(pdf).getObjectHandle();
    tree_root.replaceKey("/IDTree", id_tree);
  }
  QPDFNameTreeObjectHelper ids(id_tree, pdf);
  std::string id = wanted;
  for (int suffix = 2; ids.hasName(id); ++suffix) id = wanted + "-" + std::to_string(suffix);
  ids.insert(id, element);
  return QPDFObjectHandle::newString(id);
}

// Lbl + NonStruct, the shape of a plain item, takes the NonStruct as its
// body; Lbl + elements (a paragraph) gets a body around them. Loose text,
// marked content or annotations beside the label would need their
// references moved too; that is not the generator's shape, and stays.
void give_item_a_body(QPDF& pdf, QPDFObjectHandle item) {
  std::vector<QPDFObjectHandle> labels;
  std::vector<QPDFObjectHandle> content;
  for (auto kid : kids_of(item)) {
    const auto type = is_element(kid) ? type_of(kid) : std::string();
    if (type == "LBody") return;
    (type == "Lbl" ? labels : content).push_back(kid);
  }
  if (!all_elements(content)) return;
  if (content.size() == 1 && type_of(content.front()) == "NonStruct") {
    set_type(content.front(), "LBody");
    return;
  }
  labels.push_back(new_element(pdf, "LBody", item, content));
  set_kids(item, labels);
}

}  // namespace

void group_outer_figures(QPDF& pdf) {
  const auto nodes = read_structure_nodes(tree_root_of(pdf));
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    const auto element = nodes[index].element;
    if (type_of(element) != "Figure" || has_text_alternative(element)) continue;
    if (child_of_type(nodes, index, "Figure")) set_type(element, "Div");
  }
}

void give_list_items_bodies(QPDF& pdf) {
  for (const auto& node : read_structure_nodes(tree_root_of(pdf))) {
    if (type_of(node.element) == "LI") give_item_a_body(pdf, node.element);
  }
}

void tag_footnotes(QPDF& pdf) {
  auto tree_root = tree_root_of(pdf);
  const auto nodes = read_structure_nodes(tree_root);
  const auto footer = footnotes_footer(nodes);
  if (!footer) return;
  const auto list = *child_of_type(nodes, *footer, "L");

  // Every entry of the notes list: LI › LBody, all of whose kids are elements.
  std::vector<std::size_t> bodies;
  for (const auto item : nodes[list].children) {
    const auto body = child_of_type(nodes, item, "LBody");
    if (type_of(nodes[item].element) != "LI" || !body || !all_elements(kids_of(nodes[*body].element))) return;
    bodies.push_back(*body);
  }

  std::vector<QPDFObjectHandle> notes;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    auto body = nodes[bodies[i]].element;
    auto note = new_element(pdf, "Note", body, kids_of(body));
    note.replaceKey("/ID", register_unique_id(pdf, tree_root, "przypis-" + std::to_string(i + 1), note));
    set_kids(body, {note});
    notes.push_back(note);
  }

  // The marks are paired with the notes in order, as their numbers run.
  const auto marks = reference_marks(nodes, *footer);
  if (marks.size() != notes.size()) return;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    auto mark = nodes[marks[i]].element;
    set_type(mark, "Reference");
    mark.replaceKey("/Ref", QPDFObjectHandle::newArray({notes[i]}));
  }
}

}  // namespace orvelle::pdf_repair
