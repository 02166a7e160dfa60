/*
 * Checks that tagged lists keep the L › LI › Lbl/LBody shape. With a project, it also checks that
 * each list block is a list with the same number of items. Three passes run in order: the parent
 * of every element, then each list's children and its items' children, then the outermost lists
 * against the expected ones by position. The first fault fails the item. A fault carries the
 * project blocks found from the place of the element's outermost list among all outermost lists.
 */
#include "pdf_check/list_check.hpp"

#include <algorithm>

#include "pdf_check/element_queries.hpp"
#include "pdf_check/project_expectations.hpp"

namespace orvelle::pdf_check {
namespace {

constexpr const char* kBuildAdvice =
    "Zbuduj listę z części, które przewiduje standard: L › LI › Lbl i LBody, z listami zagnieżdżonymi i podpisem "
    "Caption przed pozycjami.";

// The parent each list part must have.
std::string_view required_parent(std::string_view type) {
  // Only LI, Lbl and LBody have a required parent; any other type gets an empty one and is never
  // misplaced.
  if (type == "LI") return "L";
  if (type == "Lbl" || type == "LBody") return "LI";
  return {};
}

std::string inside(std::string_view parent) {
  // An empty parent type is spoken of as the top of the structure.
  return parent.empty() ? "na szczycie struktury" : "w elemencie " + std::string(parent);
}

std::optional<std::string> placement_fault(const Elements& elements, std::size_t index) {
  const auto& element = elements[index];
  const auto required = required_parent(element.type);
  const auto parent = parent_type(elements, index);
  // Only the direct parent counts: an LI whose parent is a Div fails even when an L lies above the
  // Div.
  if (required.empty() || parent == required) return std::nullopt;
  if (element.type == "LI") {
    return named("Pozycja listy", element) + " stoi poza listą, " + inside(parent) +
           ", więc czytnik ekranu nie powie, do której listy należy ani ile lista ma pozycji.";
  }
  return named(element.type == "Lbl" ? "Etykieta pozycji listy" : "Treść pozycji listy", element) +
         " stoi poza pozycją listy (LI), " + inside(parent) + ", więc czytnik ekranu nie połączy jej z pozycją.";
}

// An item holds its label and body, and may hold content directly; a list
// holds items, nested lists and one caption before them.
std::optional<std::string> children_fault(const Elements& elements, std::size_t index, const std::string& name) {
  const auto& element = elements[index];
  const auto& children = element.children;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& type = elements[children[i]].type;
    // A Caption may stand only at index 0. With the children Caption, LI, Caption, the second
    // Caption fails here.
    if (element.type == "L" && type == "Caption" && i != 0) {
      return name +
             " ma podpis (Caption) po pozycjach, a może on stać tylko przed nimi, więc czytnik ekranu "
             "odczyta go jak jedną z pozycji.";
    }
    if (element.type == "L" && type != "LI" && type != "L" && type != "Caption") {
      return name + " ma element " + type + " w miejscu pozycji (LI), więc czytnik ekranu poda złą liczbę pozycji.";
    }
    if (element.type == "LI" && type != "Lbl" && type != "LBody") {
      return name + " ma pozycję z elementem " + type +
             " obok etykiety (Lbl) i treści (LBody), więc czytnik ekranu może pominąć część pozycji.";
    }
  }
  return std::nullopt;
}

// The list an element belongs to, outermost: the place of the list block
// behind it.
std::optional<std::size_t> outermost_list(const Elements& elements, std::size_t index) {
  std::optional<std::size_t> found;
  // Walks up the parent links and keeps the last L seen. For an LBody in an LI of list 7, which
  // itself sits in an LI of list 2, the result is 2.
  for (std::optional<std::size_t> at = index; at; at = elements[*at].parent) {
    if (elements[*at].type == "L") found = at;
  }
  return found;
}

}  // namespace

CheckItem check_lists(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  const auto lists = elements_of_type(elements, "L");
  std::vector<std::size_t> outermost;
  std::copy_if(lists.begin(), lists.end(), std::back_inserter(outermost),
               [&](std::size_t list) { return !has_ancestor_of_type(elements, list, "L"); });
  std::vector<ExpectedList> expected;
  if (input.project) expected = expected_lists(*input.project);
  const auto blocks_of = [&](std::size_t index) {
    const auto list = outermost_list(elements, index);
    // An outermost list is always one of `outermost`, so the difference is its index. An element
    // in no list gets place 0 and a count of 0.
    const auto place = list ? std::find(outermost.begin(), outermost.end(), *list) - outermost.begin() : 0;
    return block_at_place(positions_of(expected), static_cast<std::size_t>(place), list ? outermost.size() : 0);
  };
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (auto message = placement_fault(elements, index)) {
      return failed("lists", {*message, maker(input), kBuildAdvice, blocks_of(index)});
    }
  }
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const auto name = "Lista nr " + std::to_string(i + 1) + on_page(elements[lists[i]]);
    auto message = children_fault(elements, lists[i], name);
    // Each child of the list is checked as an item. children_fault acts only on L and LI, so a
    // nested L is judged under the outer list's name and a Caption adds nothing. The first fault
    // found is kept.
    for (const auto item : elements[lists[i]].children) {
      if (!message) message = children_fault(elements, item, name);
    }
    if (message) return failed("lists", {*message, maker(input), kBuildAdvice, blocks_of(lists[i])});
  }
  // Outermost lists beyond the number expected are not compared.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto blocks =
        expected[i].position ? std::vector<std::size_t>{*expected[i].position} : std::vector<std::size_t>{};
    // More expected lists than outermost lists in the file means a list block was not tagged as L.
    if (i >= outermost.size()) {
      return failed("lists", {"Lista nie jest w pliku listą (L), więc czytnik ekranu nie powie, ile ma pozycji.",
                              Mender::Renderer, "Program tworzący PDF musi oznaczyć listę jako L.", blocks});
    }
    const auto items = children_of_type(elements, outermost[i], "LI");
    if (items != expected[i].items) {
      return failed("lists",
                    {"Lista ma w pliku " + std::to_string(items) + " pozycji, a w projekcie " +
                         std::to_string(expected[i].items) + ", więc czytnik ekranu poda złą ich liczbę.",
                     Mender::Renderer, "Program tworzący PDF musi oznaczyć każdą pozycję listy jako LI.", blocks});
    }
  }
  return passed("lists", "Listy mają budowę L › LI › Lbl i LBody (liczba: " + std::to_string(lists.size()) + ")" +
                             (input.project ? " i liczby pozycji jak w projekcie." : "."));
}

}  // namespace orvelle::pdf_check
