#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "pdf_check/content_meter.hpp"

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

// Poppler goes through some ten megabytes of text content a second; the text
// of pages that ask it to go through more than this in all is not extracted.
inline constexpr std::size_t kMaxTextContentBytes = 16 * 1024 * 1024;

struct PageTexts {
  enum class Reading { NotNeeded, Read, TooMuchContent };
  Reading reading = Reading::NotNeeded;
  std::vector<PageText> pages;  // when read, one per page
};

// The text of every page, when `need` asks for it and `meter` lets each page
// be drawn; the error is a Polish phrase saying why the file cannot be read.
Result<PageTexts> extract_page_texts(std::string_view pdf_bytes, TextNeed need, ContentMeter& meter);

// The words of a text: runs of letters and digits after compatibility
// normalisation (so a ligature counts as its letters).
std::vector<std::string> words_of(std::string_view text);

}  // namespace orvelle::pdf_check
