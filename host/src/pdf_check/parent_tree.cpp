#include "pdf_check/parent_tree.hpp"

#include <algorithm>
#include <exception>
#include <set>

namespace orvelle::pdf_check {
namespace {

// Number trees of real files are two or three levels deep.
constexpr int kMaxDepth = 32;

class TreeReader {
 public:
  explicit TreeReader(std::vector<std::pair<long long, QPDFObjectHandle>>& entries) : entries_(entries) {}

  void read(QPDFObjectHandle node, int depth) {
    if (depth > kMaxDepth) return;
    try {
      if (!node.isDictionary()) return;
      if (node.isIndirect() && !seen_.insert(node.getObjGen()).second) return;
      read_numbers(node.getKey("/Nums"));
      auto kids = node.getKey("/Kids");
      if (!kids.isArray()) return;
      const int count = kids.getArrayNItems();
      for (int at = 0; at < count; ++at) read(kids.getArrayItem(at), depth + 1);
    } catch (const std::exception&) {
      // What this node leads to stays unknown; the rest of the tree counts.
    }
  }

 private:
  void read_numbers(QPDFObjectHandle numbers) {
    if (!numbers.isArray()) return;
    const int count = numbers.getArrayNItems();
    for (int at = 0; at + 1 < count; at += 2) {
      auto key = numbers.getArrayItem(at);
      if (key.isInteger()) entries_.emplace_back(key.getIntValue(), numbers.getArrayItem(at + 1));
    }
  }

  std::vector<std::pair<long long, QPDFObjectHandle>>& entries_;
  std::set<QPDFObjGen> seen_;
};

bool key_before(const std::pair<long long, QPDFObjectHandle>& entry, long long key) { return entry.first < key; }

}  // namespace

ParentTree::ParentTree(QPDFObjectHandle tree) {
  TreeReader(entries_).read(tree, 0);
  std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

QPDFObjectHandle ParentTree::find(long long key) const {
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), key, key_before);
  if (found == entries_.end() || found->first != key) return QPDFObjectHandle::newNull();
  return found->second;
}

}  // namespace orvelle::pdf_check
