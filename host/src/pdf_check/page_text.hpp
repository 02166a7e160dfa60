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

// What of a page's text the checks need: all of it, or none (the file is
// then only opened, so that a file that poppler cannot open is refused either
// way, as a reader would refuse it).
enum class TextNeed { EveryPage, None };

// The text of every page (or of none); the error is a Polish phrase saying
// why the text cannot be read.
Result<std::vector<PageText>> extract_page_texts(std::string_view pdf_bytes, TextNeed need);

// The words of a text: runs of letters and digits after compatibility
// normalisation (so a ligature counts as its letters).
std::vector<std::string> words_of(std::string_view text);

}  // namespace orvelle::pdf_check
