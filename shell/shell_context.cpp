/*
 * Builds the shell's Runtime, whose one operation, the save dialog, is posted from a worker thread
 * to the main loop through the MainQueue and answered through a promise that the worker blocks on.
 */
#include "shell_context.h"

#include <future>

namespace shell {
namespace {

class ShellRuntime : public Runtime {
 public:
  ShellRuntime(std::shared_ptr<MainQueue> queue, GtkWindow* window, SaveDialogs* dialogs)
      : queue_(std::move(queue)), window_(window), dialogs_(dialogs) {}

  Result<std::string> SaveFileDialog(const SaveDialogOptions& options) override {
    // The worker waits on the future until the main loop runs the posted task, so a call from the
    // main thread would wait on itself for ever.
    if (queue_->OnMainThread()) return Error{"The save dialog cannot wait on the main loop"};
    auto outcome = std::make_shared<std::promise<Result<std::string>>>();
    auto result = outcome->get_future();
    queue_->Post([window = window_, dialogs = dialogs_, options, outcome](bool run) {
      if (!run) return outcome->set_value(Error{"The window is closed"});
      dialogs->Show(window, options, [outcome](Result<std::string> chosen) {
        outcome->set_value(std::move(chosen));
      });
    });
    return result.get();
  }

 private:
  std::shared_ptr<MainQueue> queue_;
  GtkWindow* window_;
  SaveDialogs* dialogs_;
};

}  // namespace

Context MakeShellContext(std::shared_ptr<MainQueue> queue, GtkWindow* window,
                         SaveDialogs* dialogs) {
  return std::make_shared<ShellRuntime>(std::move(queue), window, dialogs);
}

}  // namespace shell
