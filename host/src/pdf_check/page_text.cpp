/*
 * Extracts each page's text with poppler and splits it into words of letters and digits for
 * comparison with the project. A content meter can stop the reading; the result then holds no
 * pages at all.
 */
#include "pdf_check/page_text.hpp"

#include <glib.h>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <limits>
#include <memory>

namespace orvelle::pdf_check {
namespace {

// Poppler reports damage on standard error by default; the check reports it
// in its own words instead.
void ignore_poppler_message(const std::string&, void*) {}

}  // namespace

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  // Compatibility normalisation turns the ligature "ﬁ" in "ﬁle, 2x" into "fi", giving the words
  // "file" and "2x".
  gchar* normal = g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_ALL_COMPOSE);
  if (!normal) return words;  // not UTF-8: no words
  std::string word;
  for (const gchar* at = normal; *at; at = g_utf8_next_char(at)) {
    const gunichar letter = g_utf8_get_char(at);
    if (g_unichar_isalnum(letter)) {
      word.append(at, static_cast<std::size_t>(g_utf8_next_char(at) - at));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  g_free(normal);
  return words;
}

Result<PageTexts> extract_page_texts(std::string_view pdf_bytes, TextNeed need, ContentMeter& meter) {
  // Poppler takes the length as an int, so larger input is refused before the cast.
  if (pdf_bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return fail("plik PDF jest za duży");
  }
  poppler::set_debug_error_function(ignore_poppler_message, nullptr);
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(pdf_bytes.data(), static_cast<int>(pdf_bytes.size())));
  if (!document) return fail("plik PDF jest uszkodzony");
  if (document->is_locked()) return fail("plik PDF jest zaszyfrowany hasłem");
  PageTexts texts;
  // With TextNeed::None the file is still loaded, so damage or a password is reported either way;
  // reading stays NotNeeded.
  if (need == TextNeed::None) return texts;
  texts.reading = PageTexts::Reading::Read;
  texts.pages.resize(static_cast<std::size_t>(document->pages()));
  for (int index = 0; index < document->pages(); ++index) {
    // When the meter refuses a page, the pages read so far are dropped too, so `pages` is either
    // one per page or empty.
    if (!meter.may_draw(static_cast<std::size_t>(index))) {
      texts.reading = PageTexts::Reading::TooMuchContent;
      texts.pages.clear();
      return texts;
    }
    std::unique_ptr<poppler::page> page(document->create_page(index));
    // A page poppler cannot create keeps empty words and letters.
    if (!page) continue;
    const auto utf8 = page->text().to_utf8();
    auto& text = texts.pages[static_cast<std::size_t>(index)];
    text.words = words_of(std::string_view(utf8.data(), utf8.size()));
    for (const auto& word : text.words) text.letters += word;
  }
  return texts;
}

}  // namespace orvelle::pdf_check
