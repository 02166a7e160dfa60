#include "pdf_check/language_tag.hpp"

#include <glib.h>

#include <string>

#include "pdf_check/language_tag_pattern.hpp"

namespace orvelle::pdf_check {
namespace {

// Compiled once; GLib's matcher backtracks on the heap, so no tag is too
// long for it. "$" matches only at the very end, as in JavaScript.
GRegex* language_tag_regex() {
  static GRegex* const regex =
      g_regex_new(kLanguageTagPattern, static_cast<GRegexCompileFlags>(G_REGEX_DOLLAR_ENDONLY | G_REGEX_OPTIMIZE),
                  static_cast<GRegexMatchFlags>(0), nullptr);
  return regex;
}

}  // namespace

bool is_well_formed_language_tag(std::string_view tag) {
  const std::string text(tag);
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
  return g_regex_match_full(language_tag_regex(), text.data(), static_cast<gssize>(text.size()), 0,
                            static_cast<GRegexMatchFlags>(0), nullptr, nullptr);
}

}  // namespace orvelle::pdf_check
