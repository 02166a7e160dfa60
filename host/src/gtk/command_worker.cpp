#include "gtk/command_worker.hpp"

#include <memory>
#include <utility>

namespace orvelle::gtk {
namespace {

struct Call {
  std::string name;
  std::string args_json;
  CommandWorker::AnswerHandler on_answer;
  CommandAnswer answer;
};

}  // namespace

CommandWorker::CommandWorker(CommandRunner run)
    : run_(std::move(run)),
      // One thread, so calls run in the order the page made them.
      thread_(g_thread_pool_new(run_call, this, 1, TRUE, nullptr)) {}

CommandWorker::~CommandWorker() { g_thread_pool_free(thread_, FALSE, TRUE); }

void CommandWorker::submit(std::string name, std::string args_json, AnswerHandler on_answer) {
  ++running_or_queued_;
  g_thread_pool_push(thread_, new Call{std::move(name), std::move(args_json), std::move(on_answer), {}},
                     nullptr);
}

void CommandWorker::run_call(gpointer data, gpointer self) {
  auto* worker = static_cast<CommandWorker*>(self);
  auto* call = static_cast<Call*>(data);
  call->answer = worker->run_(call->name, call->args_json);
  // The answer goes back to the page from the main thread, as everything
  // that touches the view must.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        call->on_answer(call->answer);
        return G_SOURCE_REMOVE;
      },
      call, nullptr);
  --worker->running_or_queued_;
}

}  // namespace orvelle::gtk
