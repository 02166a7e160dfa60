#include "pdf_check/structure_tree.hpp"

#include <exception>
#include <set>
#include <string_view>

#include "common/utf8.hpp"

namespace orvelle::pdf_check {
namespace {

// Deeper trees than this are not made by any renderer; the limit keeps a
// hostile file from exhausting the stack.
constexpr std::size_t kMaxDepth = 256;

// Role maps of real files take one step, rarely two.
constexpr int kMaxRoleSteps = 8;

// The standard structure types of PDF 1.7.
constexpr std::string_view kStandardTypes[] = {
    "Document",  "Part",    "Art",   "Sect",    "Div",       "BlockQuote", "Caption", "TOC",     "TOCI",  "Index",
    "NonStruct", "Private", "P",     "H",       "H1",        "H2",         "H3",      "H4",      "H5",    "H6",
    "L",         "LI",      "Lbl",   "LBody",   "Table",     "TR",         "TH",      "TD",      "THead", "TBody",
    "TFoot",     "Span",    "Quote", "Note",    "Reference", "BibEntry",   "Code",    "Link",    "Annot", "Ruby",
    "RB",        "RT",      "RP",    "Warichu", "WT",        "WP",         "Figure",  "Formula", "Form"};

bool is_standard(std::string_view type) {
  for (const auto standard : kStandardTypes) {
    if (standard == type) return true;
  }
  return false;
}

std::string name_of(QPDFObjectHandle name) { return name.isName() ? name.getName().substr(1) : std::string(); }

bool is_element(QPDFObjectHandle node) { return node.isDictionary() && node.getKeyIfDict("/S").isName(); }

// Marked content (an MCID, or a reference to marked content) or an object
// reference among an element's kids.
bool is_content_kid(QPDFObjectHandle kid) {
  if (kid.isInteger()) return true;
  if (!kid.isDictionary()) return false;
  return kid.getKeyIfDict("/MCID").isInteger() || kid.getKeyIfDict("/Obj").isIndirect();
}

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

TableCell table_cell(QPDFObjectHandle element) {
  TableCell cell;
  for (auto attribute : table_attributes(element)) {
    cell.has_scope = cell.has_scope || attribute.getKeyIfDict("/Scope").isName();
    auto headers = attribute.getKeyIfDict("/Headers");
    if (headers.isArray()) {
      cell.has_headers = true;
      for (auto header : headers.aitems()) {
        if (header.isString()) cell.headers.push_back(header.getStringValue());
      }
    }
    auto rows = attribute.getKeyIfDict("/RowSpan");
    if (rows.isInteger()) cell.row_span = rows.getIntValue();
    auto columns = attribute.getKeyIfDict("/ColSpan");
    if (columns.isInteger()) cell.column_span = columns.getIntValue();
  }
  return cell;
}

std::string text_value(QPDFObjectHandle object) {
  return object.isString() ? display_text(object.getUTF8Value()) : std::string();
}

std::optional<std::string> optional_text(QPDFObjectHandle object) {
  if (!object.isString()) return std::nullopt;
  return display_text(object.getUTF8Value());
}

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

  StructureReading take() {
    reading_.role_map_faults = role_map_faults();
    place_groups_on_pages();
    return std::move(reading_);
  }

 private:
  // A node that cannot be read (its object is damaged) is left out with
  // everything under it; the rest of the tree is read.
  void visit(QPDFObjectHandle node, std::optional<std::size_t> parent, std::optional<std::size_t> page,
             std::size_t depth) {
    try {
      visit_node(node, parent, page, depth);
    } catch (const std::exception&) {
    }
  }

  void visit_node(QPDFObjectHandle node, std::optional<std::size_t> parent, std::optional<std::size_t> page,
                  std::size_t depth) {
    // Past the limit nothing more is read: every object read costs time
    // and memory inside qpdf for as long as the file is open.
    if (reading_.elements.size() >= kMaxStructureElements) {
      reading_.cut_short = true;
      return;
    }
    if (parent && is_content_kid(node)) ++reading_.elements[*parent].content_kids;
    if (!is_element(node) || depth > kMaxDepth) return;
    // An element reached twice (a shared or looping kid) is read once.
    const std::size_t index = reading_.elements.size();
    if (node.isIndirect() && !reading_.index_of.emplace(node.getObjGen(), index).second) return;
    reading_.elements.push_back(read_element(node, parent, page));
    if (parent) reading_.elements[*parent].children.push_back(index);
    visit_kids(node.getKeyIfDict("/K"), index, reading_.elements[index].page, depth + 1);
  }

  StructureElement read_element(QPDFObjectHandle node, std::optional<std::size_t> parent,
                                std::optional<std::size_t> page) {
    used_types_.insert(name_of(node.getKeyIfDict("/S")));
    StructureElement element;
    element.type = standard_type(node, role_map_);
    element.alt = text_value(node.getKeyIfDict("/Alt"));
    element.actual_text = optional_text(node.getKeyIfDict("/ActualText"));
    element.has_expansion = node.getKeyIfDict("/E").isString();
    element.language = optional_text(node.getKeyIfDict("/Lang"));
    auto id = node.getKeyIfDict("/ID");
    if (id.isString()) element.id = id.getStringValue();
    element.cell = table_cell(node);
    element.parent = parent;
    element.page = page_of(node.getKeyIfDict("/Pg"));
    if (!element.page) element.page = page;
    return element;
  }

  // An element that names no page of its own (a section, a table) is on
  // the page where its first kid is. Kids come after their parent.
  void place_groups_on_pages() {
    auto& elements = reading_.elements;
    for (auto index = elements.size(); index-- > 0;) {
      if (elements[index].page) continue;
      for (const auto child : elements[index].children) {
        if (!elements[child].page) continue;
        elements[index].page = elements[child].page;
        break;
      }
    }
  }

  std::optional<std::size_t> page_of(QPDFObjectHandle page) const {
    if (!page.isIndirect()) return std::nullopt;
    auto found = pages_.find(page.getObjGen());
    if (found == pages_.end()) return std::nullopt;
    return found->second;
  }

  // Standard types may not be mapped to anything else; every other type used
  // must reach a standard one.
  std::vector<RoleMapFault> role_map_faults() {
    std::vector<RoleMapFault> faults;
    if (role_map_.isDictionary()) {
      for (const auto& key : role_map_.getKeys()) {
        const auto type = key.substr(1);
        const auto target = name_of(role_map_.getKey(key));
        if (is_standard(type) && target != type) faults.push_back({RoleMapFault::Kind::StandardRemapped, type});
      }
    }
    for (const auto& type : used_types_) {
      if (type.empty() || is_standard(type)) continue;
      if (auto fault = mapping_fault(type)) faults.push_back({*fault, type});
    }
    return faults;
  }

  std::optional<RoleMapFault::Kind> mapping_fault(const std::string& type) {
    std::set<std::string> passed{type};
    auto current = type;
    for (int step = 0; step < kMaxRoleSteps; ++step) {
      current = name_of(role_map_.getKeyIfDict("/" + current));
      if (current.empty()) return RoleMapFault::Kind::NoStandardType;
      if (is_standard(current)) return std::nullopt;
      if (!passed.insert(current).second) return RoleMapFault::Kind::Circular;
    }
    return RoleMapFault::Kind::NoStandardType;
  }

  QPDFObjectHandle role_map_;
  const PageNumbers& pages_;
  StructureReading reading_;
  std::set<std::string> used_types_;
};

}  // namespace

std::string standard_type(QPDFObjectHandle element, QPDFObjectHandle role_map) {
  auto type = name_of(element.getKeyIfDict("/S"));
  for (int step = 0; step < kMaxRoleSteps && !is_standard(type); ++step) {
    const auto mapped = name_of(role_map.getKeyIfDict("/" + type));
    if (mapped.empty()) break;
    type = mapped;
  }
  return type;
}

StructureReading read_structure(QPDFObjectHandle tree_root, const PageNumbers& pages) {
  StructureWalk walk(tree_root.getKeyIfDict("/RoleMap"), pages);
  walk.visit_kids(tree_root.getKeyIfDict("/K"), std::nullopt, std::nullopt, 0);
  return walk.take();
}

}  // namespace orvelle::pdf_check
