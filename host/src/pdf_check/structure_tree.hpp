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

// The standard type of a structure element: its S followed through the role
// map (a few steps at most, so that a looping map ends).
std::string standard_type(QPDFObjectHandle element, QPDFObjectHandle role_map);

// Every structure element under the structure tree root, in document order.
std::vector<StructureElement> read_structure_elements(QPDFObjectHandle tree_root, const PageNumbers& pages);

}  // namespace orvelle::pdf_check
