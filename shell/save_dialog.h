// The native save dialog, run asynchronously on the main loop.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <list>
#include <memory>

#include "context.h"
#include "main_queue.h"

namespace shell {

using SaveDialogDone = std::function<void(Result<std::string>)>;

// Owns the save dialogs open over one window. Main thread only.
class SaveDialogs {
 public:
  SaveDialogs();
  SaveDialogs(const SaveDialogs&) = delete;
  SaveDialogs& operator=(const SaveDialogs&) = delete;
  ~SaveDialogs();

  // Shows a dialog over `parent`; `done` gets its one result.
  void Show(GtkWindow* parent, const SaveDialogOptions& options, SaveDialogDone done);

  // Closes every open dialog; each one's caller gets an error.
  void CancelAll();

  struct Open;
  // Drops a finished dialog. Internal to the dialogs' callbacks.
  void Forget(Open* entry);

 private:
  std::list<std::unique_ptr<Open>> open_;
};

// The context whose save dialog is shown over `window` from any worker thread: the request
// is queued to the main loop and the worker waits for the dialog's one result. `window` and
// `dialogs` must live as long as the queue is open.
Context MakeShellContext(std::shared_ptr<MainQueue> queue, GtkWindow* window, SaveDialogs* dialogs);

}  // namespace shell
