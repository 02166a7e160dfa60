/*
 * Each request is logged, then the answer file is read, removed and its typed path finished by the
 * app's own completion, so a test sees the same replace questions and results as a user.
 */
#include "answer_file_dialogs.hpp"

#include <fstream>
#include <sstream>

#include "gtk/save_path.hpp"

namespace orvelle::window_test {
namespace {

// Tab-separated fields with extensions comma-joined: {"json","txt"} gives "json,txt", and no
// suggested name leaves the last field empty.
std::string describe(const DialogRequest& request) {
  std::ostringstream line;
  line << (request.kind == DialogRequest::Kind::Save ? "save" : "open") << '\t' << request.title << '\t'
       << request.filter_name << '\t';
  for (std::size_t i = 0; i < request.extensions.size(); ++i) {
    line << (i ? "," : "") << request.extensions[i];
  }
  line << '\t' << request.suggested_name.value_or("");
  return line.str();
}

}  // namespace

void AnswerFileDialogs::log(const std::string& line) const {
  std::ofstream(directory_ / "requests.log", std::ios::app) << line << '\n';
}

std::optional<std::string> AnswerFileDialogs::choose(const DialogRequest& request) {
  log(describe(request));
  const auto answer_file = directory_ / "answer";
  std::ifstream answer(answer_file);
  std::string typed;
  std::string replace;
  // A missing file or an empty first line both cancel.
  const bool answered = answer && std::getline(answer, typed) && !typed.empty();
  if (answered) std::getline(answer, replace);
  answer.close();
  // Removed even on cancel, so no later dialog reuses this answer.
  std::filesystem::remove(answer_file);
  if (!answered) return std::nullopt;

  return gtk::complete_chosen_path(typed, request, [&](const std::string& path) {
    log("replace?\t" + path);
    return replace == "replace";
  });
}

}  // namespace orvelle::window_test
