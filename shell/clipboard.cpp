#include "clipboard.h"

namespace shell {

void EmptyOwnClipboard(GdkDisplay* display) {
  if (!gdk_selection_owner_get_for_display(display, GDK_SELECTION_CLIPBOARD)) return;
  GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
  // Not a plain release: a manager that copied the secret when it was written would take the
  // clipboard over with that copy once the owner is gone. The empty text replaces its copy.
  gtk_clipboard_set_text(clipboard, "", 0);
  gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  gtk_clipboard_store(clipboard);
}

}  // namespace shell
