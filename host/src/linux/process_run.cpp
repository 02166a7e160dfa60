#include "system/process_run.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "system/file_descriptor.hpp"

namespace orvelle {
namespace {

// A path that names the file itself: a bare name means the file of that name
// in the working directory, as the caller tested it, never a PATH lookup.
std::string spawnable_path(const std::string& program) {
  return program.find('/') == std::string::npos ? "./" + program : program;
}

// Runs in the child between fork and exec: it leads a process group of its
// own, which the host can end as a whole, and it ends with the host. A
// renderer that never ends would otherwise outlive a host that the user
// ended in frustration (force quit, kill), and keep running with nobody to
// read its answer.
void lead_own_group_and_end_with_parent(gpointer parent) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The host may have gone before the line above took effect.
  if (::getppid() != static_cast<pid_t>(GPOINTER_TO_INT(parent))) ::_exit(127);
}

void end_group(pid_t group) { ::kill(-group, SIGKILL); }

// The death signal reaches the program alone; what it started (a browser's
// own helper processes) would live on after a killed host. A watcher
// process, forked from the host, holds the reading end of a pipe whose only
// writer is the host: when the host ends without saying "done", the pipe
// reads as ended and the watcher ends the whole group.
class GroupWatcher {
 public:
  explicit GroupWatcher(pid_t group) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t watcher = ::fork();
    if (watcher == 0) watch(group, ends[0], ends[1]);
    ::close(ends[0]);
    if (watcher < 0) {
      ::close(ends[1]);
      return;
    }
    watcher_ = watcher;
    host_end_ = ends[1];
  }
  GroupWatcher(const GroupWatcher&) = delete;
  GroupWatcher& operator=(const GroupWatcher&) = delete;

  // The host has ended the group itself; the watcher goes without a deed.
  ~GroupWatcher() {
    if (watcher_ < 0) return;
    const char done = 'd';
    [[maybe_unused]] const ssize_t told = ::write(host_end_, &done, 1);
    ::close(host_end_);
    while (::waitpid(watcher_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }

 private:
  // A fork of a host with threads: only async-signal-safe calls from here on.
  [[noreturn]] static void watch(pid_t group, int watcher_end, int host_end) {
    ::close(host_end);
    // A signal meant for the host (Ctrl+C to its terminal's group, a
    // session's end) must leave the watcher to do its work.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::sigaction(signal, &ignore, nullptr);
    char word = 0;
    ssize_t got;
    do {
      got = ::read(watcher_end, &word, 1);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) end_group(group);
    ::_exit(0);
  }

  pid_t watcher_ = -1;
  int host_end_ = -1;
};

// One run: the child's error pipe read until the child has ended.
struct Run {
  int error_fd;
  pid_t child;
  std::string text;
  bool at_end = false;
  bool exited = false;
  bool timed_out = false;
};

// Takes what the pipe holds now, without waiting for more.
void read_available(Run& run) {
  char chunk[65536];
  while (!run.at_end) {
    const ssize_t got = ::read(run.error_fd, chunk, sizeof chunk);
    if (got > 0) {
      run.text.append(chunk, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      run.at_end = true;
    } else if (errno == EAGAIN) {
      return;
    }
  }
}

gboolean on_readable(gint, GIOCondition, gpointer user_data) {
  auto& run = *static_cast<Run*>(user_data);
  read_available(run);
  return run.at_end ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

gboolean on_exited(gint, GIOCondition, gpointer user_data) {
  static_cast<Run*>(user_data)->exited = true;
  return G_SOURCE_REMOVE;
}

gboolean on_time_limit(gpointer user_data) {
  auto& run = *static_cast<Run*>(user_data);
  run.timed_out = true;
  end_group(run.child);
  return G_SOURCE_REMOVE;
}

GSource* attach(GMainContext* context, GSource* source, GSourceFunc callback, Run& run) {
  g_source_set_callback(source, callback, &run, nullptr);
  g_source_attach(source, context);
  return source;
}

// Reads the error pipe while the child runs, so that a full pipe never stalls
// it, until the child itself has ended (by itself, or by the time limit). A
// child of its own that still holds the pipe (a helper left running) does
// not hold the answer: once the child has ended, what the pipe holds is
// taken and the rest is not waited for. The child is not reaped here, so its
// group stays its own until the caller has ended it.
void wait_collecting_errors(Run& run, int exit_fd, std::optional<std::chrono::milliseconds> time_limit) {
  g_unix_set_fd_nonblocking(run.error_fd, TRUE, nullptr);
  // A loop of our own, so that nothing else of the window runs meanwhile.
  GMainContext* context = g_main_context_new();
  std::vector<GSource*> sources = {
      attach(context, g_unix_fd_source_new(run.error_fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR)),
             G_SOURCE_FUNC(on_readable), run),
      attach(context, g_unix_fd_source_new(exit_fd, G_IO_IN), G_SOURCE_FUNC(on_exited), run),
  };
  if (time_limit) {
    sources.push_back(
        attach(context, g_timeout_source_new(static_cast<guint>(time_limit->count())), on_time_limit, run));
  }
  while (!run.exited) g_main_context_iteration(context, TRUE);
  read_available(run);
  for (GSource* source : sources) {
    g_source_destroy(source);
    g_source_unref(source);
  }
  g_main_context_unref(context);
}

ProcessResult ending_of(int status, bool timed_out) {
  ProcessResult result;
  if (timed_out) {
    result.ending = ProcessResult::Ending::TimedOut;
  } else if (WIFSIGNALED(status)) {
    result.ending = ProcessResult::Ending::Signalled;
    result.signal = WTERMSIG(status);
  } else {
    result.exit_code = WEXITSTATUS(status);
  }
  return result;
}

// The environment of the host with `additions` set on top.
GStrv environment_with(const std::vector<std::pair<std::string, std::string>>& additions) {
  GStrv environment = g_get_environ();
  for (const auto& [name, value] : additions) {
    environment = g_environ_setenv(environment, name.c_str(), value.c_str(), TRUE);
  }
  return environment;
}

}  // namespace

Result<ProcessResult> run_process(const std::string& program, const std::vector<std::string>& arguments,
                                  const ProcessOptions& options) {
  const std::string executable = spawnable_path(program);
  std::vector<const char*> argv;
  argv.push_back(executable.c_str());
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  g_auto(GStrv) environment = environment_with(options.environment);

  // An input pipe closed at once: the child reads an empty input. Its
  // standard output goes nowhere: nobody reads it, and it must never reach
  // the runner's own output lines. The child is reaped here, not by GLib.
  GPid child = 0;
  int input_fd = -1;
  int error_fd = -1;
  g_autoptr(GError) failure = nullptr;
  const auto flags =
      static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_CLOEXEC_PIPES);
  if (!g_spawn_async_with_pipes_and_fds(nullptr, argv.data(), environment, flags, lead_own_group_and_end_with_parent,
                                        GINT_TO_POINTER(::getpid()), -1, -1, -1, nullptr, nullptr, 0, &child, &input_fd,
                                        nullptr, &error_fd, &failure)) {
    return fail(failure->message);
  }
  ::close(input_fd);
  FileDescriptor errors(error_fd);
  // Also from this side, so that the group exists before anything signals it.
  ::setpgid(child, child);
  GroupWatcher watcher(child);

  FileDescriptor exit_fd(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
  const std::string no_exit_fd = exit_fd.valid() ? "" : std::generic_category().message(errno);
  Run run{errors.get(), child, {}};
  if (exit_fd.valid()) wait_collecting_errors(run, exit_fd.get(), options.time_limit);
  // Ended while its leader, ended but not yet reaped, still holds the
  // group's number, so that the number cannot have passed to another group.
  end_group(child);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!no_exit_fd.empty()) return fail(no_exit_fd);

  ProcessResult result = ending_of(status, run.timed_out);
  result.standard_error = std::move(run.text);
  return result;
}

}  // namespace orvelle
