// Feeds arbitrary bytes to the project reader, as a loaded file would. Any
// text it accepts must survive the writer: saved and read again, it gives
// the very same file, and the compact form the page receives reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/utf8.hpp"
#include "records/project_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The load command refuses non-UTF-8 before the reader sees it.
  if (!orvelle::is_valid_utf8(text)) return 0;
  const auto project = orvelle::parse_project_file_text(text);
  if (!project) return 0;

  const std::string saved = orvelle::project_file_text(*project);
  const auto reloaded = orvelle::parse_project_file_text(saved);
  if (!reloaded || orvelle::project_file_text(*reloaded) != saved) std::abort();
  const auto from_page = orvelle::parse_project_file_text(orvelle::project_json_value(*project));
  if (!from_page || orvelle::project_file_text(*from_page) != saved) std::abort();
  return 0;
}
