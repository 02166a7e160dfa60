#pragma once

#include <gio/gio.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// Processes as the host tests watch them: stand-ins that note their ids,
// orvelle-bridge run as a real process, and what is left alive after it.
namespace orvelle::testing_support {

// Alive, as opposed to ended (gone, or a zombie that nobody has reaped yet).
inline bool is_running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto state = line.find(") ");
  return state != std::string::npos && line[state + 2] != 'Z';
}

// The `count` ids that a stand-in wrote to `path`, once it has; none after
// ten seconds.
inline std::vector<pid_t> pids_written_to(const std::string& path, std::size_t count = 1) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::ifstream in(path);
    std::vector<pid_t> pids;
    for (pid_t pid = 0; pids.size() < count && in >> pid;) pids.push_back(pid);
    if (pids.size() == count) return pids;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

inline pid_t pid_written_to(const std::string& path) {
  const auto pids = pids_written_to(path);
  return pids.empty() ? 0 : pids.front();
}

// Waits for `test` to hold, checking every 50 ms, for at most `limit`.
template <typename Test>
bool holds_within(std::chrono::seconds limit, Test test) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!test()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

inline bool ends_within_ten_seconds(pid_t pid) {
  return holds_within(std::chrono::seconds(10), [&] { return !is_running(pid); });
}

// The running processes whose command line holds `text` anywhere.
inline std::vector<pid_t> processes_mentioning(const std::string& text) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    const std::string command_line(std::istreambuf_iterator<char>(in), {});
    const pid_t pid = std::stoi(name);
    if (command_line.find(text) != std::string::npos && is_running(pid)) found.push_back(pid);
  }
  return found;
}

// orvelle-bridge as a process of its own, with the test's environment.
class BridgeProcess {
 public:
  BridgeProcess() {
    const char* argv[] = {ORVELLE_BRIDGE_PATH, nullptr};
    g_autoptr(GError) error = nullptr;
    process_ = g_subprocess_newv(
        argv, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_SILENCE), &error);
  }
  ~BridgeProcess() {
    if (!process_) return;
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(process_);
  }
  BridgeProcess(const BridgeProcess&) = delete;
  BridgeProcess& operator=(const BridgeProcess&) = delete;

  bool started() const { return process_ != nullptr; }

  bool send(const std::string& line) {
    const std::string whole = line + "\n";
    return g_output_stream_write_all(g_subprocess_get_stdin_pipe(process_), whole.data(), whole.size(), nullptr,
                                     nullptr, nullptr);
  }

  // As the user's force quit does: SIGKILL, with no chance to tidy up.
  void kill() {
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
  }

  // No more commands: the bridge ends once it has read them all.
  void finish() {
    g_output_stream_close(g_subprocess_get_stdin_pipe(process_), nullptr, nullptr);
    g_subprocess_wait(process_, nullptr, nullptr);
  }

 private:
  GSubprocess* process_ = nullptr;
};

}  // namespace orvelle::testing_support
