#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace orvelle::pdf_check {

// What a reader can take out of one page (copying, searching, reading
// aloud), as poppler extracts it.
struct PageText {
  std::vector<std::string> words;
  std::string letters;  // the words run together: spacing plays no part in it
};

// The text of every page; the error is a Polish phrase saying why the text
// cannot be read.
Result<std::vector<PageText>> extract_page_texts(std::string_view pdf_bytes);

// The words of a text: runs of letters and digits after compatibility
// normalisation (so a ligature counts as its letters).
std::vector<std::string> words_of(std::string_view text);

}  // namespace orvelle::pdf_check
