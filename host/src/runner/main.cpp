// orvelle-bridge: the host's command handler without a window. Reads one
// command per line from standard input and answers each with one line.
#include <iostream>
#include <string>

#include "runner/command_runner.hpp"
#include "system/allocator_tuning.hpp"
#include "system/app_context.hpp"
#include "system/temporary_directory.hpp"

int main() {
  orvelle::keep_large_blocks_between_commands();
  // What an export of a host that was killed left in the temporary folder.
  orvelle::remove_export_directories_left_behind();
  std::ios::sync_with_stdio(false);
  // D and R of the renderer search come from this executable, as in the app.
  const orvelle::AppContext context = orvelle::current_app_context();
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // Flushed line by line, so a caller can hold a conversation with us.
    std::cout << orvelle::answer_runner_line(line, context) << '\n' << std::flush;
  }
  return 0;
}
