#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf_check/page_text.hpp"
#include "pdf_check/pdf_facts.hpp"
#include "pdf_check/pdf_report.hpp"
#include "records/project.hpp"

namespace orvelle::pdf_check {

// Everything one check may look at.
struct CheckInput {
  const PdfFacts& facts;
  const PageTexts& texts;
  const Project* project;  // nothing when the PDF is checked on its own
};

// Texts for the messages.
std::string quoted(std::string_view text);  // „text”, long texts shortened
std::string page_label(std::size_t page);   // 0-based page → "strona 3"

inline CheckItem passed(std::string id, std::string message) {
  return {std::move(id), Verdict::Passed, std::move(message), std::nullopt};
}
inline CheckItem failed(std::string id, std::string message, std::optional<std::size_t> block = std::nullopt) {
  return {std::move(id), Verdict::Failed, std::move(message), block};
}
inline CheckItem manual(std::string id, std::string message) {
  return {std::move(id), Verdict::Manual, std::move(message), std::nullopt};
}

}  // namespace orvelle::pdf_check
