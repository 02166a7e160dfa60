// Loads and saves one project file through the host's command handler, as
// the app does, with the dialogs answered by a script. Prints one JSON line:
// the processor seconds of every load and every save. It sets up malloc as
// orvelle and orvelle-bridge do, unless told to keep glibc's defaults.
//   project_io_bench <project file> <scratch folder> [rounds] [glibc-defaults]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "commands/command_handler.hpp"
#include "runner/preset_dialogs.hpp"
#include "system/allocator_tuning.hpp"
#include "system/file_access.hpp"

namespace {

// Processor time of this process: on a shared machine it leaves out the
// time when others ran, unlike the clock on the wall.
double processor_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string json_list(const std::vector<double>& times) {
  std::string list = "[";
  for (const double time : times) list += (list.size() > 1 ? "," : "") + std::to_string(time);
  return list + "]";
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) fail("usage: project_io_bench <project file> <scratch folder> [rounds] [glibc-defaults]");
  const bool glibc_defaults = argc > 4 && std::string(argv[4]) == "glibc-defaults";
  if (argc > 4 && !glibc_defaults) fail(std::string("unknown option: ") + argv[4]);
  if (!glibc_defaults) orvelle::keep_large_blocks_between_commands();
  const std::string fixture = argv[1];
  const std::string saved = std::string(argv[2]) + "/saved.json";
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
  const orvelle::AppContext context;

  std::vector<double> load;
  std::vector<double> save;
  for (int round = 0; round < rounds; ++round) {
    // Load: the open dialog, read, check UTF-8, parse, bind, and the compact
    // JSON value that the page would receive.
    orvelle::PresetDialogs open(fixture);
    double start = processor_seconds();
    const orvelle::CommandAnswer loaded = orvelle::handle_command("load_project_dialog", "{}", open, context);
    load.push_back(processor_seconds() - start);
    if (!loaded) fail("load failed: " + loaded.error());

    // Save: the page's argument text is parsed and bound, written in the
    // pretty layout and saved safely (sibling file, fsync, rename).
    const std::string args = "{\"project\":" + loaded.value() + "}";
    orvelle::PresetDialogs save_as(saved);
    start = processor_seconds();
    const orvelle::CommandAnswer stored = orvelle::handle_command("save_project_dialog", args, save_as, context);
    save.push_back(processor_seconds() - start);
    if (!stored) fail("save failed: " + stored.error());
  }
  const auto saved_text = orvelle::read_whole_file(saved);
  const auto fixture_text = orvelle::read_whole_file(fixture);
  if (!saved_text || !fixture_text || saved_text.value() != fixture_text.value())
    fail("the saved file differs from the fixture");
  std::printf("{\"load\":%s,\"save\":%s}\n", json_list(load).c_str(), json_list(save).c_str());
  return 0;
}
