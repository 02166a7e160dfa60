#pragma once

#include <qpdf/QPDFObjectHandle.hh>

namespace orvelle::pdf_check {

// The structure tree's parent tree: which structure element (or, for a page
// or form, which array of elements by MCID) a key stands for. A lookup reads
// only the nodes on its way, whatever the tree's shape: kids that are direct
// dictionaries, kids without limits. A node that cannot be read, a loop, or a
// tree deeper or wider than any file needs makes only that lookup come back
// empty.
class ParentTree {
 public:
  ParentTree() = default;
  explicit ParentTree(QPDFObjectHandle tree);

  // The entry under `key`; null when there is none.
  QPDFObjectHandle find(long long key) const;

 private:
  QPDFObjectHandle tree_;
};

}  // namespace orvelle::pdf_check
