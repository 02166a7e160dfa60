#include "pdf_check/language_tag.hpp"

#include <algorithm>

namespace orvelle::pdf_check {
namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_letter_or_digit(char c) { return is_ascii_letter(c) || (c >= '0' && c <= '9'); }

}  // namespace

bool is_well_formed_language_tag(std::string_view tag) {
  bool first = true;
  while (true) {
    const auto dash = tag.find('-');
    const auto subtag = tag.substr(0, dash);
    if (subtag.empty() || subtag.size() > 8) return false;
    if (first) {
      const bool primary = subtag.size() >= 2 && std::all_of(subtag.begin(), subtag.end(), is_ascii_letter);
      const bool singleton = subtag == "i" || subtag == "x" || subtag == "I" || subtag == "X";
      if (!primary && !singleton) return false;
    } else if (!std::all_of(subtag.begin(), subtag.end(), is_ascii_letter_or_digit)) {
      return false;
    }
    if (dash == std::string_view::npos) return true;
    tag.remove_prefix(dash + 1);
    first = false;
  }
}

}  // namespace orvelle::pdf_check
