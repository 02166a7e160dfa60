/*
 * Checks, against a project, that every word its blocks show can be extracted from the PDF as a
 * whole word. Each word from shown_texts and words_of is looked up in the set of words extracted
 * from all pages. A word that is missing counts as lost to the stylesheet when it occurs within
 * some page's letters string and its block is letter-spaced; otherwise it counts as lost to the
 * renderer. Without a project, or when page content was too large to read, the check is left to a
 * person.
 */
#include "pdf_check/text_check.hpp"

#include <algorithm>
#include <unordered_set>

#include "pdf_check/project_expectations.hpp"

namespace orvelle::pdf_check {
namespace {

// How many of the words that fail the message names.
constexpr std::size_t kWordsNamed = 5;

// A word of the project that does not come out of the file whole: either its
// letters come out one by one (only the spacing between them is lost), or
// not at all.
struct LostWord {
  // Set from index + 1 as the words are collected, so lost words arrive grouped in block order.
  std::size_t block;  // 1-based
  std::string word;
};

// Headings are the only blocks that print.css does not letter-space.
bool letter_spaced(const Block& block) { return block.type != "heading"; }

// A block is added only when it differs from the previous entry, which removes repeats because
// lost is in block order. For example, seven words from blocks 2, 2 and 5 list "2, 5", name the
// first five words and count 7.
Fault lost_words_fault(const std::vector<LostWord>& lost, bool by_stylesheet) {
  std::vector<std::size_t> blocks;
  std::string named;
  std::size_t named_count = 0;
  for (const auto& word : lost) {
    if (blocks.empty() || blocks.back() != word.block) blocks.push_back(word.block);
    // The post-increment compares the old count, so exactly kWordsNamed words are named.
    if (named_count++ < kWordsNamed) named += (named.empty() ? "" : ", ") + quoted(word.word);
  }
  std::string block_list;
  for (const auto block : blocks) block_list += (block_list.empty() ? "" : ", ") + std::to_string(block);
  const auto count = " (słów: " + std::to_string(lost.size()) + ", np. " + named + ")";
  if (by_stylesheet) {
    return {"Słowa z bloków: " + block_list + " wychodzą z pliku rozbite na pojedyncze litery" + count +
                ", więc wyszukiwanie, kopiowanie i programy czytające tekst strony dostaną litery zamiast słów.",
            Mender::Stylesheet,
            "Nic w treści bloków nie zmieniaj: litery rozsuwa odstęp między nimi (letter-spacing: 0.12em) z arkusza "
            "stylów druku print.css. Sprawdź w przeglądarce PDF, czy wyszukiwanie znajduje te słowa.",
            blocks};
  }
  // Words missing even as letters are left to the renderer, which must write them as text with a
  // Unicode mapping.
  return {"Słów z bloków: " + block_list + " nie da się wydobyć z pliku jako całych wyrazów" + count +
              ", więc czytnik ekranu ich nie przeczyta.",
          Mender::Renderer, "Program tworzący PDF musi zapisać te słowa tekstem, czcionką z mapą Unicode.", blocks};
}

}  // namespace

CheckItem check_text(const CheckInput& input) {
  if (!input.project) {
    return manual("text", "Bez projektu nie wiadomo, jaki tekst ma dać się wydobyć z pliku; sprawdź go ręcznie.");
  }
  // Page text was not extracted at all, so every word would look lost; the check goes to a person
  // instead.
  if (input.texts.reading == PageTexts::Reading::TooMuchContent) {
    return manual("text", "Strony mają tyle treści (ponad " + std::to_string(kMaxTextContentBytes / (1024 * 1024)) +
                              " MB do narysowania), że tekstu z nich nie wydobyto; sprawdź go ręcznie.");
  }
  std::unordered_set<std::string> extracted;
  // One set for all pages, so a word found on any page counts, wherever its block is.
  for (const auto& page : input.texts.pages) extracted.insert(page.words.begin(), page.words.end());
  const auto letters_shown = [&](const std::string& word) {
    return std::any_of(input.texts.pages.begin(), input.texts.pages.end(),
                       [&](const PageText& page) { return page.letters.find(word) != std::string::npos; });
  };

  std::vector<LostWord> lost_by_stylesheet;
  std::vector<LostWord> lost_by_renderer;
  std::size_t checked = 0;
  for (std::size_t index = 0; index < input.project->blocks.size(); ++index) {
    const auto& block = input.project->blocks[index];
    for (const auto text : shown_texts(block)) {
      for (auto& word : words_of(text)) {
        // Counts every word, repeats included, so the passing total can exceed the number of
        // distinct words.
        ++checked;
        if (extracted.contains(word)) continue;
        const bool spaced = letters_shown(word);
        // A heading's word found only as letters goes to the renderer list, since the stylesheet
        // does not letter-space headings.
        auto& lost = spaced && letter_spaced(block) ? lost_by_stylesheet : lost_by_renderer;
        lost.push_back({index + 1, std::move(word)});
      }
    }
  }
  // Words that are gone altogether weigh more than words read letter by letter.
  if (!lost_by_renderer.empty()) return failed("text", lost_words_fault(lost_by_renderer, false));
  if (!lost_by_stylesheet.empty()) return failed("text", lost_words_fault(lost_by_stylesheet, true));
  return passed(
      "text", "Każde słowo projektu daje się wydobyć z pliku jako cały wyraz (słów: " + std::to_string(checked) + ").");
}

}  // namespace orvelle::pdf_check
