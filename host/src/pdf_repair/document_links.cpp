/*
 * Finds the text of each anchor in generated HTML by searching for its fixed markup, and undoes
 * the generator's escapes in each text. document_link_texts walks the anchors in order and hands
 * each text to unescaped.
 */
#include "pdf_repair/document_links.hpp"

#include <array>
#include <utility>

namespace orvelle::pdf_repair {
namespace {

// Undoes the generator's four escapes; any other entity stays as written.
std::string unescaped(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, char>, 4> kEscapes = {{
      {"&amp;", '&'},
      {"&lt;", '<'},
      {"&gt;", '>'},
      {"&quot;", '"'},
  }};
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    for (const auto& [escape, character] : kEscapes) {
      // A single left-to-right pass, so "&amp;lt;" gives "&lt;", not "<": the text after a
      // replaced escape is never scanned again.
      if (text.substr(at).starts_with(escape)) {
        out += character;
        at += escape.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[at++];
  }
  return out;
}

}  // namespace

std::vector<std::string> document_link_texts(std::string_view html) {
  constexpr std::string_view kOpening = "<a href=\"";
  constexpr std::string_view kClosing = "</a>";
  std::vector<std::string> texts;
  for (auto at = html.find(kOpening); at != std::string_view::npos; at = html.find(kOpening, at)) {
    const auto text_start = html.find("\">", at + kOpening.size());
    // An anchor missing its `">` or its `</a>` ends the search, so neither it nor any anchor after
    // it gives a text.
    if (text_start == std::string_view::npos) break;
    const auto text_end = html.find(kClosing, text_start + 2);
    if (text_end == std::string_view::npos) break;
    texts.push_back(unescaped(html.substr(text_start + 2, text_end - text_start - 2)));
    at = text_end + kClosing.size();
  }
  return texts;
}

}  // namespace orvelle::pdf_repair
