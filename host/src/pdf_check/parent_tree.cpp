#include "pdf_check/parent_tree.hpp"

#include <exception>
#include <optional>
#include <set>

namespace orvelle::pdf_check {
namespace {

// Number trees of real files are two or three levels deep.
constexpr int kMaxDepth = 32;

// However a tree is damaged, one lookup reads no more nodes than this.
constexpr int kMaxNodesPerLookup = 4096;

// A short list is searched whole, so that keys out of order are found too.
constexpr int kShortList = 64;

std::optional<long long> integer_at(QPDFObjectHandle array, int at) {
  auto item = array.getArrayItem(at);
  if (!item.isInteger()) return std::nullopt;
  return item.getIntValue();
}

// The kid's limits [first, last]; nothing when it gives none.
std::optional<std::pair<long long, long long>> limits_of(QPDFObjectHandle kid) {
  auto limits = kid.getKeyIfDict("/Limits");
  if (!limits.isArray() || limits.getArrayNItems() != 2) return std::nullopt;
  const auto first = integer_at(limits, 0);
  const auto last = integer_at(limits, 1);
  if (!first || !last) return std::nullopt;
  return std::make_pair(*first, *last);
}

class Lookup {
 public:
  explicit Lookup(long long key) : key_(key) {}

  QPDFObjectHandle in(QPDFObjectHandle node, int depth) {
    if (depth > kMaxDepth || ++nodes_read_ > kMaxNodesPerLookup || !node.isDictionary()) return null();
    // A node reached twice on the way down is a loop. Direct kids have no
    // object number of their own and cannot form one.
    if (node.isIndirect() && !on_the_way_.insert(node.getObjGen()).second) return null();
    auto numbers = node.getKey("/Nums");
    if (numbers.isArray()) return in_numbers(numbers);
    auto kids = node.getKey("/Kids");
    if (kids.isArray()) return in_kids(kids, depth);
    return null();
  }

 private:
  static QPDFObjectHandle null() { return QPDFObjectHandle::newNull(); }

  // Keys come in order: a binary search over the pairs.
  QPDFObjectHandle in_numbers(QPDFObjectHandle numbers) {
    const int pairs = numbers.getArrayNItems() / 2;
    if (pairs <= kShortList) {
      for (int pair = 0; pair < pairs; ++pair) {
        if (integer_at(numbers, 2 * pair) == key_) return numbers.getArrayItem(2 * pair + 1);
      }
      return null();
    }
    int low = 0;
    int high = pairs - 1;
    while (low <= high) {
      const int middle = low + (high - low) / 2;
      const auto found = integer_at(numbers, 2 * middle);
      if (!found) return null();
      if (*found == key_) return numbers.getArrayItem(2 * middle + 1);
      if (*found < key_) {
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    return null();
  }

  // Kids come in order of their limits: a binary search over them; a kid
  // without limits is looked into as it comes.
  QPDFObjectHandle in_kids(QPDFObjectHandle kids, int depth) {
    const int count = kids.getArrayNItems();
    int low = 0;
    int high = count - 1;
    while (low <= high) {
      const int middle = low + (high - low) / 2;
      auto kid = kids.getArrayItem(middle);
      const auto limits = limits_of(kid);
      if (!limits) return in_each(kids, depth);
      if (key_ < limits->first) {
        high = middle - 1;
      } else if (key_ > limits->second) {
        low = middle + 1;
      } else {
        return in(kid, depth + 1);
      }
    }
    return null();
  }

  QPDFObjectHandle in_each(QPDFObjectHandle kids, int depth) {
    const int count = kids.getArrayNItems();
    for (int at = 0; at < count && nodes_read_ <= kMaxNodesPerLookup; ++at) {
      auto kid = kids.getArrayItem(at);
      const auto limits = limits_of(kid);
      if (limits && (key_ < limits->first || key_ > limits->second)) continue;
      auto found = in(kid, depth + 1);
      if (!found.isNull()) return found;
    }
    return null();
  }

  long long key_;
  int nodes_read_ = 0;
  std::set<QPDFObjGen> on_the_way_;
};

}  // namespace

ParentTree::ParentTree(QPDFObjectHandle tree) : tree_(tree) {}

QPDFObjectHandle ParentTree::find(long long key) const {
  try {
    return Lookup(key).in(tree_, 0);
  } catch (const std::exception&) {
    // A node that cannot be read hides only what lies behind it.
    return QPDFObjectHandle::newNull();
  }
}

}  // namespace orvelle::pdf_check
