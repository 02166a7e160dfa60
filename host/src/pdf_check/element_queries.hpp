#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_check/pdf_facts.hpp"

namespace orvelle::pdf_check {

// Questions the checks ask of the structure elements, by their places in
// PdfFacts::elements.
using Elements = std::vector<StructureElement>;

std::vector<std::size_t> elements_of_type(const Elements& elements, std::string_view type);

// Every element under `root`, depth first in document order.
std::vector<std::size_t> descendants(const Elements& elements, std::size_t root);

std::size_t children_of_type(const Elements& elements, std::size_t parent, std::string_view type);
bool has_ancestor_of_type(const Elements& elements, std::size_t index, std::string_view type);

// The type of an element's parent; empty for an element at the top of the tree.
std::string_view parent_type(const Elements& elements, std::size_t index);

// Whether the element or any element under it holds content of its own.
bool holds_content(const Elements& elements, std::size_t root);

// The language that applies to an element: its own Lang or that of the
// nearest element above it that has one. Nothing when none has one.
std::optional<std::string> element_language(const Elements& elements, std::optional<std::size_t> index);

// " (strona 3)" when the element's page is known, else nothing.
std::string on_page(const StructureElement& element);

// What a reader calls the element, with its type and page after it:
// "Pozycja listy (LI, strona 3)".
std::string named(std::string_view name, const StructureElement& element);

}  // namespace orvelle::pdf_check
