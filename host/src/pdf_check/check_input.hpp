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
std::string quoted(std::string_view text);                     // „text”, long texts shortened
std::string page_label(std::size_t page);                      // 0-based page → "strona 3"
std::string page_list(const std::vector<std::size_t>& pages);  // 0-based pages → "1, 3"

// A failure as a check finds it: what a reader meets, whose it is to mend,
// what to do, and the blocks it is about.
struct Fault {
  std::string message;
  Mender mender;
  std::string advice;
  std::vector<std::size_t> blocks = {};
};

// Who made the file: the renderer when it was made from the project, else
// whoever made it.
inline Mender maker(const CheckInput& input) { return input.project ? Mender::Renderer : Mender::File; }

inline CheckItem passed(std::string id, std::string message) {
  return {std::move(id), Verdict::Passed, std::move(message), {}, std::nullopt, {}};
}
inline CheckItem failed(std::string id, Fault fault) {
  return {std::move(id),           Verdict::Failed, std::move(fault.message),
          std::move(fault.blocks), fault.mender,    std::move(fault.advice)};
}
inline CheckItem manual(std::string id, std::string message) {
  return {std::move(id), Verdict::Manual, std::move(message), {}, std::nullopt, {}};
}

}  // namespace orvelle::pdf_check
