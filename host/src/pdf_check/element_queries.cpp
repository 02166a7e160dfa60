/*
 * Answers questions about the structure tree over a flat vector of elements, in which each element
 * refers to its parent and children by index into the same vector. Every function takes and
 * returns such indices and does not bounds-check them, so callers pass indices taken from the
 * vector itself. Walks up and down the tree are done with loops and an explicit stack rather than
 * recursion.
 */
#include "pdf_check/element_queries.hpp"

#include <algorithm>

#include "pdf_check/check_input.hpp"

namespace orvelle::pdf_check {

std::vector<std::size_t> elements_of_type(const Elements& elements, std::string_view type) {
  std::vector<std::size_t> found;
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (elements[index].type == type) found.push_back(index);
  }
  return found;
}

std::vector<std::size_t> descendants(const Elements& elements, std::size_t root) {
  std::vector<std::size_t> found;
  // Children are pushed in reverse so the first child is popped first, which gives preorder in
  // document order without the root itself. Example: root has [1, 2] and 1 has [3]; the stack goes
  // [2, 1], then [2, 3], giving 1, 3, 2.
  std::vector<std::size_t> pending(elements[root].children.rbegin(), elements[root].children.rend());
  while (!pending.empty()) {
    const auto index = pending.back();
    pending.pop_back();
    found.push_back(index);
    pending.insert(pending.end(), elements[index].children.rbegin(), elements[index].children.rend());
  }
  return found;
}

std::size_t children_of_type(const Elements& elements, std::size_t parent, std::string_view type) {
  return static_cast<std::size_t>(std::count_if(elements[parent].children.begin(), elements[parent].children.end(),
                                                [&](std::size_t child) { return elements[child].type == type; }));
}

bool has_ancestor_of_type(const Elements& elements, std::size_t index, std::string_view type) {
  // The walk starts at the parent, so the element's own type does not count, and it ends at an
  // element with no parent.
  for (auto parent = elements[index].parent; parent; parent = elements[*parent].parent) {
    if (elements[*parent].type == type) return true;
  }
  return false;
}

std::string_view parent_type(const Elements& elements, std::size_t index) {
  const auto parent = elements[index].parent;
  return parent ? std::string_view(elements[*parent].type) : std::string_view();
}

bool holds_content(const Elements& elements, std::size_t root) {
  // The root's own content is tested first, so the descendant list is built only when the root
  // holds no content itself.
  if (elements[root].content_kids > 0) return true;
  const auto under = descendants(elements, root);
  return std::any_of(under.begin(), under.end(), [&](std::size_t index) { return elements[index].content_kids > 0; });
}

std::optional<std::string> element_language(const Elements& elements, std::optional<std::size_t> index) {
  // The search starts at the element itself; an empty index returns nothing straight away.
  for (; index; index = elements[*index].parent) {
    if (elements[*index].language) return elements[*index].language;
  }
  return std::nullopt;
}

std::string on_page(const StructureElement& element) {
  return element.page ? " (" + page_label(*element.page) + ")" : std::string();
}

std::string named(std::string_view name, const StructureElement& element) {
  // The page part is added only when the page is known: "Pozycja listy" for an LI with no page
  // gives "Pozycja listy (LI)".
  return std::string(name) + " (" + element.type + (element.page ? ", " + page_label(*element.page) : "") + ")";
}

}  // namespace orvelle::pdf_check
