#include "pdf_check/list_check.hpp"

#include <algorithm>

#include "pdf_check/element_queries.hpp"
#include "pdf_check/project_expectations.hpp"

namespace orvelle::pdf_check {
namespace {

// The parent each list part must have.
std::string_view required_parent(std::string_view type) {
  if (type == "LI") return "L";
  if (type == "Lbl" || type == "LBody") return "LI";
  return {};
}

std::string inside(std::string_view parent) {
  return parent.empty() ? "na szczycie struktury" : "w elemencie " + std::string(parent);
}

std::optional<std::string> placement_fault(const Elements& elements, std::size_t index) {
  const auto& element = elements[index];
  const auto required = required_parent(element.type);
  const auto parent = parent_type(elements, index);
  if (!required.empty() && parent != required) {
    return "Element " + element.type + on_page(element) + " stoi " + inside(parent) + ", a jego miejsce jest w " +
           std::string(required) + ": czytnik ekranu nie pozna, do której listy należy.";
  }
  return std::nullopt;
}

// An item holds its label and body, and may hold content directly; a list
// holds items, nested lists and one caption before them.
std::optional<std::string> children_fault(const Elements& elements, std::size_t index, const std::string& name) {
  const auto& element = elements[index];
  const auto& children = element.children;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& type = elements[children[i]].type;
    if (element.type == "L" && type == "Caption" && i != 0) {
      return name + " ma podpis (Caption) po pozycjach; może stać tylko przed nimi.";
    }
    if (element.type == "L" && type != "LI" && type != "L" && type != "Caption") {
      return name + " ma element " + type + " w miejscu pozycji LI.";
    }
    if (element.type == "LI" && type != "Lbl" && type != "LBody") {
      return name + " ma pozycję z elementem " + type +
             "; pozycja listy może mieć tylko etykietę (Lbl) i treść "
             "(LBody).";
    }
  }
  return std::nullopt;
}

}  // namespace

CheckItem check_lists(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (auto fault = placement_fault(elements, index)) return failed("lists", *fault);
  }
  const auto lists = elements_of_type(elements, "L");
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const auto name = "Lista nr " + std::to_string(i + 1) + on_page(elements[lists[i]]);
    if (auto fault = children_fault(elements, lists[i], name)) return failed("lists", *fault);
    for (const auto item : elements[lists[i]].children) {
      if (auto fault = children_fault(elements, item, name)) return failed("lists", *fault);
    }
  }
  if (input.project) {
    std::vector<std::size_t> outermost;
    std::copy_if(lists.begin(), lists.end(), std::back_inserter(outermost),
                 [&](std::size_t list) { return !has_ancestor_of_type(elements, list, "L"); });
    const auto expected = expected_lists(*input.project);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (i >= outermost.size()) return failed("lists", "Listy nie ma w pliku jako elementu L.", expected[i].position);
      const auto items = children_of_type(elements, outermost[i], "LI");
      if (items != expected[i].items) {
        return failed("lists",
                      "Liczba pozycji listy: w pliku " + std::to_string(items) + ", w projekcie " +
                          std::to_string(expected[i].items) + ".",
                      expected[i].position);
      }
    }
  }
  return passed("lists", "Listy mają budowę L › LI › Lbl i LBody (liczba: " + std::to_string(lists.size()) + ")" +
                             (input.project ? " i liczby pozycji jak w projekcie." : "."));
}

}  // namespace orvelle::pdf_check
