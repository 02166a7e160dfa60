#pragma once

#include <glib.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "command_handler.hpp"

namespace orvelle::gtk {

// Runs one command call from the page and gives its one answer.
using CommandRunner = std::function<CommandAnswer(std::string_view name, std::string_view args_json)>;

// Runs the page's command calls one after another on a thread of their own. A
// command can take long (Prince renders, the user looks for a file), and the
// main loop goes on meanwhile, unnested: the window draws, takes input and
// serves the engine as at any other time.
class CommandWorker {
public:
  using AnswerHandler = std::function<void(const CommandAnswer&)>;

  explicit CommandWorker(CommandRunner run);
  ~CommandWorker();
  CommandWorker(const CommandWorker&) = delete;
  CommandWorker& operator=(const CommandWorker&) = delete;

  // Queues a call. `on_answer` gets its answer on the main thread.
  void submit(std::string name, std::string args_json, AnswerHandler on_answer);
  // True while a call waits or runs (its answer may still be on its way).
  bool busy() const { return running_or_queued_ > 0; }

private:
  static void run_call(gpointer call, gpointer worker);

  CommandRunner run_;
  GThreadPool* thread_;
  std::atomic<int> running_or_queued_ = 0;
};

}  // namespace orvelle::gtk
