// The native save dialog, run asynchronously on the main loop.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <list>
#include <memory>

#include "context.h"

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

}  // namespace shell
