/*
 * Derives from a project's blocks what a PDF made from it should contain: headings, lists, links
 * and the texts each block shows. Each function walks project.blocks in order and tags items with
 * 1-based positions. When footnotes exist, they add one heading and one list that have no
 * position, appended after the project's own items.
 */
#include "pdf_check/project_expectations.hpp"

#include <algorithm>

#include "common/utf8.hpp"

namespace orvelle::pdf_check {
namespace {

// expected_headings drops levels outside 1 to 6, because PDF's standard heading types stop at H6.
constexpr unsigned kDeepestHeading = 6;

// The heading that the generator gives the list of footnotes.
constexpr std::string_view kFootnotesHeading = "Przypisy";

// Counts only non-blank items, so a list whose items are all blank counts as empty and
// expected_lists leaves it out.
std::size_t item_count(const Block& block) {
  return static_cast<std::size_t>(
      std::count_if(block.items.begin(), block.items.end(), [](const std::string& item) { return !is_blank(item); }));
}

}  // namespace

std::vector<BlockAt> blocks_of_type(const Project& project, std::string_view type) {
  std::vector<BlockAt> found;
  for (std::size_t index = 0; index < project.blocks.size(); ++index) {
    // Position is index + 1, so the first block is position 1. The pointer refers into
    // project.blocks and is only good while those blocks are neither moved nor resized.
    if (project.blocks[index].type == type) found.push_back({index + 1, &project.blocks[index]});
  }
  return found;
}

std::vector<ExpectedHeading> expected_headings(const Project& project) {
  std::vector<ExpectedHeading> headings;
  for (const auto& [position, block] : blocks_of_type(project, "heading")) {
    if (block->level >= 1 && block->level <= kDeepestHeading && !is_blank(block->text)) {
      headings.push_back({block->level, block->text, position});
    }
  }
  // The footnotes heading is level 2 and comes after every project heading, so check_headings
  // expects it last.
  if (!blocks_of_type(project, "footnote").empty()) {
    headings.push_back({2, std::string(kFootnotesHeading), std::nullopt});
  }
  return headings;
}

std::vector<ExpectedList> expected_lists(const Project& project) {
  std::vector<ExpectedList> lists;
  for (std::size_t index = 0; index < project.blocks.size(); ++index) {
    const auto& block = project.blocks[index];
    const bool is_list = block.type == "bulleted-list" || block.type == "numbered-list";
    if (is_list && item_count(block) > 0) lists.push_back({item_count(block), index + 1});
  }
  const auto footnotes = blocks_of_type(project, "footnote").size();
  // All footnote blocks together make one list: three footnote blocks give {3, nothing}.
  if (footnotes > 0) lists.push_back({footnotes, std::nullopt});
  return lists;
}

std::vector<BlockAt> expected_links(const Project& project) {
  auto links = blocks_of_type(project, "link");
  // Drops links that lack text or address; the rest keep their order and original positions.
  std::erase_if(links, [](const BlockAt& link) { return is_blank(link.block->text) || is_blank(link.block->address); });
  return links;
}

// The views point into the block's strings and must not outlive it. A type not named below gives
// an empty vector.
std::vector<std::string_view> shown_texts(const Block& block) {
  std::vector<std::string_view> texts;
  if (block.type == "heading" || block.type == "paragraph" || block.type == "link") texts.push_back(block.text);
  if (block.type == "bulleted-list" || block.type == "numbered-list")
    texts.assign(block.items.begin(), block.items.end());
  if (block.type == "image" || block.type == "table") texts.push_back(block.caption);
  if (block.type == "footnote") texts = {block.text, block.noteText};
  // A table shows its caption, then its column headers, then each row cut to the column count.
  // With 3 columns, a row of 5 cells adds its first 3 and a row of 2 adds both.
  if (block.type == "table") {
    texts.insert(texts.end(), block.columns.begin(), block.columns.end());
    for (const auto& row : block.rows) {
      // Cells beyond the columns are not written.
      texts.insert(texts.end(), row.begin(),
                   row.begin() + static_cast<std::ptrdiff_t>(std::min(row.size(), block.columns.size())));
    }
  }
  return texts;
}

}  // namespace orvelle::pdf_check
