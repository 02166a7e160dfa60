#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <vector>

#include "pdf_check/pdf_facts.hpp"

namespace orvelle::pdf_check {

// Where each page object stands among the pages, counted from 0.
using PageNumbers = std::map<QPDFObjGen, std::size_t>;

// The standard type of a structure element: a standard S as it is, any other
// followed through the role map until it reaches a standard type (a few steps
// at most, so that a looping map ends), or as it is when it reaches none.
std::string standard_type(QPDFObjectHandle element, QPDFObjectHandle role_map);

struct StructureReading {
  std::vector<StructureElement> elements;      // in document order
  std::map<QPDFObjGen, std::size_t> index_of;  // element objects → their place in `elements`
  std::vector<RoleMapFault> role_map_faults;
  bool cut_short = false;  // reading stopped at kMaxStructureElements
};

// Every structure element under the structure tree root (the first
// kMaxStructureElements of them), and the faults of the role map.
StructureReading read_structure(QPDFObjectHandle tree_root, const PageNumbers& pages);

}  // namespace orvelle::pdf_check
