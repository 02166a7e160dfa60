#include "system/process_run.hpp"

#include <gio/gio.h>

namespace orvelle {
namespace {

// GLib looks a program without a slash up in PATH; the caller means the file
// of that name in the working directory, as it tested it.
std::string spawnable_path(const std::string& program) {
  return program.find('/') == std::string::npos ? "./" + program : program;
}

std::string bytes_text(GBytes* bytes) {
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return std::string(data ? data : "", size);
}

}  // namespace

Result<ProcessResult> run_process(const std::string& program, const std::vector<std::string>& arguments) {
  const std::string executable = spawnable_path(program);
  std::vector<const char*> argv;
  argv.push_back(executable.c_str());
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  g_autoptr(GError) failure = nullptr;
  // An input pipe that communicate() closes after writing nothing: the
  // child reads an empty input. Its standard output goes nowhere: nobody
  // reads it, and it must never reach the runner's own output lines.
  g_autoptr(GSubprocess) child = g_subprocess_newv(
      argv.data(),
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                    G_SUBPROCESS_FLAGS_STDERR_PIPE),
      &failure);
  if (!child) return fail(failure->message);

  g_autoptr(GBytes) no_input = g_bytes_new_static("", 0);
  g_autoptr(GBytes) error_output = nullptr;
  ProcessResult result;
  // communicate() writes and reads the pipes together, so a full pipe never stalls the child.
  if (!g_subprocess_communicate(child, no_input, nullptr, nullptr, &error_output, &failure)) {
    // Its pipes can no longer be read, so it could block on them forever:
    // end it, and judge the run as failed.
    g_subprocess_force_exit(child);
    g_subprocess_wait(child, nullptr, nullptr);
    return result;
  }
  result.standard_error = bytes_text(error_output);
  result.exited_cleanly = g_subprocess_get_if_exited(child) && g_subprocess_get_exit_status(child) == 0;
  return result;
}

}  // namespace orvelle
