#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle::pdf_repair {

// One structure element and where it stands in the tree.
struct StructureNode {
  QPDFObjectHandle element;
  std::optional<std::size_t> parent;
  std::vector<std::size_t> children;  // its kids that are elements, in order
};

// The elements under the structure tree root in document order, each read
// once. A view of the moment: read it again after changing the tree.
std::vector<StructureNode> read_structure_nodes(QPDFObjectHandle tree_root);

// An element's structure type as it is written (S, without the slash): the
// renderer writes standard types and no role map.
std::string type_of(QPDFObjectHandle element);
void set_type(QPDFObjectHandle element, std::string_view type);
bool is_element(QPDFObjectHandle kid);
bool has_text_alternative(QPDFObjectHandle element);

// The kids of an element as a list (K holds one kid or an array of them).
std::vector<QPDFObjectHandle> kids_of(QPDFObjectHandle element);
void set_kids(QPDFObjectHandle element, const std::vector<QPDFObjectHandle>& kids);

// A new element of `type` under `parent`, holding `kids` (elements, which
// take it as their parent). It lies on the parent's page, if it names one.
QPDFObjectHandle new_element(QPDF& pdf, std::string_view type, QPDFObjectHandle parent,
                             const std::vector<QPDFObjectHandle>& kids);

}  // namespace orvelle::pdf_repair
