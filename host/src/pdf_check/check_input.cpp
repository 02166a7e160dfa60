/*
 * Formats the texts that check messages quote: a text in „…” marks, cut after 60 letters, and page
 * numbers counted from 1.
 */
#include "pdf_check/check_input.hpp"

#include <glib.h>

namespace orvelle::pdf_check {

// Enough of a text to recognise it in a one-line message.
constexpr glong kQuotedLetters = 60;

std::string quoted(std::string_view text) {
  std::string shown(text);
  // Letters are counted as UTF-8 characters, not bytes, and text that is not valid UTF-8 is quoted
  // whole.
  if (g_utf8_validate(shown.data(), static_cast<gssize>(shown.size()), nullptr) &&
      g_utf8_strlen(shown.data(), static_cast<gssize>(shown.size())) > kQuotedLetters) {
    shown.resize(static_cast<std::size_t>(g_utf8_offset_to_pointer(shown.data(), kQuotedLetters) - shown.data()));
    shown += "…";
  }
  return "„" + shown + "”";
}

std::string page_label(std::size_t page) { return "strona " + std::to_string(page + 1); }

std::string page_list(const std::vector<std::size_t>& pages) {
  std::string list;
  for (const auto page : pages) list += (list.empty() ? "" : ", ") + std::to_string(page + 1);
  return list;
}

}  // namespace orvelle::pdf_check
