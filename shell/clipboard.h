// The system clipboard at the end of the run.
#pragma once

#include <gtk/gtk.h>

namespace shell {

// When this process still owns the clipboard, what it holds came from the vault page (a card's
// value, the emergency key, a copied selection): it is replaced by the empty text, and that is
// what a clipboard manager is handed to keep after the process ends. A clipboard that another
// program has taken since is left alone. Main thread, once the window is gone.
void EmptyOwnClipboard(GdkDisplay* display);

}  // namespace shell
