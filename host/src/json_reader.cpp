/*
 * Feeds the strict parse to the document through Populate and returns the parse's own verdict,
 * which the generator records.
 */
#include "json_reader.hpp"

namespace orvelle::json {

bool parse_strict(std::string_view text, Document& document) {
  bool parsed = false;
  auto generate = [&](Document& builder) {
    Input input(text);
    parsed = parse_strict(text, input, builder);
    return parsed;
  };
  document.Populate(generate);
  return parsed;
}

}  // namespace orvelle::json
