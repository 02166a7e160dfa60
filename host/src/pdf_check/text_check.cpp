#include "pdf_check/text_check.hpp"

#include <unordered_set>

#include "pdf_check/project_expectations.hpp"

namespace orvelle::pdf_check {
namespace {

// How many of the words that fail the message names.
constexpr std::size_t kWordsNamed = 5;

}  // namespace

CheckItem check_text(const CheckInput& input) {
  if (!input.project) {
    return manual("text", "Bez projektu nie wiadomo, jaki tekst ma dać się wydobyć z pliku; sprawdź go ręcznie.");
  }
  if (input.texts.reading == PageTexts::Reading::TooMuchContent) {
    return manual("text", "Strony mają tyle treści (ponad " + std::to_string(kMaxTextContentBytes / (1024 * 1024)) +
                              " MB do narysowania), że tekstu z nich nie wydobyto; sprawdź go ręcznie.");
  }
  std::unordered_set<std::string> extracted;
  for (const auto& page : input.texts.pages) extracted.insert(page.words.begin(), page.words.end());

  std::vector<std::string> missing;
  std::size_t missing_count = 0;
  std::optional<std::size_t> first_block;
  std::size_t checked = 0;
  for (std::size_t index = 0; index < input.project->blocks.size(); ++index) {
    for (const auto text : shown_texts(input.project->blocks[index])) {
      for (auto& word : words_of(text)) {
        ++checked;
        if (extracted.contains(word)) continue;
        ++missing_count;
        if (!first_block) first_block = index + 1;
        if (missing.size() < kWordsNamed) missing.push_back(quoted(word));
      }
    }
  }
  if (missing_count > 0) {
    std::string named;
    for (const auto& word : missing) named += (named.empty() ? "" : ", ") + word;
    return failed("text",
                  "Słów, których nie da się wydobyć z pliku jako całych wyrazów: " + std::to_string(missing_count) +
                      ", np. " + named + ".",
                  first_block);
  }
  return passed(
      "text", "Każde słowo projektu daje się wydobyć z pliku jako cały wyraz (słów: " + std::to_string(checked) + ").");
}

}  // namespace orvelle::pdf_check
