// The shell's own runtime context: its save dialog, reached from worker threads.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "context.h"
#include "main_queue.h"
#include "save_dialog.h"

namespace shell {

// The context whose save dialog is shown over `window` from any worker thread: the request
// is queued to the main loop and the worker waits for the dialog's one result. `window` and
// `dialogs` must live as long as the queue is open.
Context MakeShellContext(std::shared_ptr<MainQueue> queue, GtkWindow* window, SaveDialogs* dialogs);

}  // namespace shell
