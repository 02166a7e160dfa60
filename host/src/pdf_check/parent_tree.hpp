#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <utility>
#include <vector>

namespace orvelle::pdf_check {

// The structure tree's parent tree: which structure element (or, for a page
// or form, which array of elements by MCID) a key stands for. Read once
// from the number tree, whatever its shape: kids that are direct dictionaries,
// kids without limits, keys out of order. A node that cannot be read, a loop
// or a tree deeper than any file needs leaves out only the entries behind it.
class ParentTree {
 public:
  ParentTree() = default;
  explicit ParentTree(QPDFObjectHandle tree);

  // The entry under `key`; null when there is none.
  QPDFObjectHandle find(long long key) const;

 private:
  std::vector<std::pair<long long, QPDFObjectHandle>> entries_;  // by key; the first of equal keys wins
};

}  // namespace orvelle::pdf_check
