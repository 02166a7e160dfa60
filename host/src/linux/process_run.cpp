#include "system/process_run.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixinputstream.h>
#include <glib-unix.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>

namespace orvelle {
namespace {

// GLib looks a program without a slash up in PATH; the caller means the file
// of that name in the working directory, as it tested it.
std::string spawnable_path(const std::string& program) {
  return program.find('/') == std::string::npos ? "./" + program : program;
}

// Runs in the child between fork and exec. A renderer that never ends would
// otherwise outlive a host that the user ended in frustration (force quit,
// kill), and keep running with nobody to read its answer.
void end_with_parent(gpointer parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The host may have gone before the line above took effect.
  if (::getppid() != static_cast<pid_t>(GPOINTER_TO_INT(parent))) ::_exit(127);
}

// Everything the child writes to its error pipe, until it has ended.
struct ErrorPipe {
  int fd;
  std::string text;
  bool at_end = false;
  bool exited = false;
};

// Takes what the pipe holds now, without waiting for more.
void read_available(ErrorPipe& pipe) {
  char chunk[65536];
  while (!pipe.at_end) {
    const ssize_t got = ::read(pipe.fd, chunk, sizeof chunk);
    if (got > 0) {
      pipe.text.append(chunk, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      pipe.at_end = true;
    } else if (errno == EAGAIN) {
      return;
    }
  }
}

gboolean on_readable(gint, GIOCondition, gpointer user_data) {
  auto& pipe = *static_cast<ErrorPipe*>(user_data);
  read_available(pipe);
  return pipe.at_end ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

void on_exited(GObject* child, GAsyncResult* result, gpointer user_data) {
  g_subprocess_wait_finish(G_SUBPROCESS(child), result, nullptr);
  static_cast<ErrorPipe*>(user_data)->exited = true;
}

// Reads the error pipe while the child runs, so that a full pipe never stalls
// it, until the child itself has ended. A child of its own that still holds
// the pipe (a helper left running) does not hold the answer: once the child
// has ended, what the pipe holds is taken and the rest is not waited for.
std::string collect_error_output(GSubprocess* child) {
  ErrorPipe pipe{g_unix_input_stream_get_fd(G_UNIX_INPUT_STREAM(g_subprocess_get_stderr_pipe(child))), {}};
  g_unix_set_fd_nonblocking(pipe.fd, TRUE, nullptr);

  // A loop of our own, so that nothing else of the window runs meanwhile.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  GSource* readable = g_unix_fd_source_new(pipe.fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
  g_source_set_callback(readable, G_SOURCE_FUNC(on_readable), &pipe, nullptr);
  g_source_attach(readable, context);
  g_subprocess_wait_async(child, nullptr, on_exited, &pipe);
  while (!pipe.exited) g_main_context_iteration(context, TRUE);
  read_available(pipe);
  g_source_destroy(readable);
  g_source_unref(readable);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return std::move(pipe.text);
}

}  // namespace

Result<ProcessResult> run_process(const std::string& program, const std::vector<std::string>& arguments) {
  const std::string executable = spawnable_path(program);
  std::vector<const char*> argv;
  argv.push_back(executable.c_str());
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  // An input pipe closed at once: the child reads an empty input. Its
  // standard output goes nowhere: nobody reads it, and it must never reach
  // the runner's own output lines.
  g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(static_cast<GSubprocessFlags>(
      G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
  g_subprocess_launcher_set_child_setup(launcher, end_with_parent, GINT_TO_POINTER(::getpid()), nullptr);
  g_autoptr(GError) failure = nullptr;
  g_autoptr(GSubprocess) child = g_subprocess_launcher_spawnv(launcher, argv.data(), &failure);
  if (!child) return fail(failure->message);
  g_output_stream_close(g_subprocess_get_stdin_pipe(child), nullptr, nullptr);

  ProcessResult result;
  result.standard_error = collect_error_output(child);
  result.exited_cleanly = g_subprocess_get_if_exited(child) && g_subprocess_get_exit_status(child) == 0;
  return result;
}

}  // namespace orvelle
