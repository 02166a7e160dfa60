#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/project.hpp"

namespace orvelle::pdf_check {

// What a PDF made from a project must hold, read off the project the way the
// editor's document generator writes it. Positions are 1-based.

struct BlockAt {
  std::size_t position;
  const Block* block;
};

struct ExpectedHeading {
  unsigned level;
  std::string text;
  std::optional<std::size_t> position;  // nothing for the heading of the footnotes section
};

struct ExpectedList {
  std::size_t items;
  std::optional<std::size_t> position;  // nothing for the list of footnotes
};

// The blocks of one type, in document order.
std::vector<BlockAt> blocks_of_type(const Project& project, std::string_view type);

// Headings of levels 1 to 6 with text, then the footnotes section's own
// heading when there are footnotes.
std::vector<ExpectedHeading> expected_headings(const Project& project);

// Lists with at least one item, then the list of footnotes when there are any.
std::vector<ExpectedList> expected_lists(const Project& project);

// Links that the document can show: text and address both given.
std::vector<BlockAt> expected_links(const Project& project);

// The texts of a block that the document shows as text.
std::vector<std::string_view> shown_texts(const Block& block);

}  // namespace orvelle::pdf_check
