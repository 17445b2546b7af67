/* A window titled "Drag source" whose whole face can be dragged as the file FILE (text/uri-list),
 * as a file manager's icon is. On standard output, one line each time the window under the
 * pointer answers where the drag is: "answer:" and the action it would take ("none" when it
 * would not take the drop); and one line at each drag's end: "dropped" when the window it was
 * let go over took the drop, "refused" when it did not.
 *   drag-source FILE */
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdio.h>

static void give_uri(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info,
                     guint time, gpointer uri) {
  (void)widget, (void)context, (void)info, (void)time;
  gchar* uris[] = {uri, NULL};
  gtk_selection_data_set_uris(data, uris);
}

/* The target's answer to each position is an XdndStatus message. The toolkit handles it inside
 * its drag context without a signal when the action stays the same, so the messages are read as
 * Xlib takes them off the wire; atoms are interned beforehand, as no request may be made there. */
static Atom xdnd_status, action_copy, action_move, action_link;
static Bool (*wire_to_client_message)(Display*, XEvent*, xEvent*);

static Bool note_answer(Display* display, XEvent* event, xEvent* wire) {
  Bool kept = wire_to_client_message(display, event, wire);
  if (event->type == ClientMessage && event->xclient.message_type == xdnd_status) {
    Atom action = (Atom)event->xclient.data.l[4];
    const char* name = !(event->xclient.data.l[1] & 1) ? "none"
                       : action == action_copy         ? "copy"
                       : action == action_move         ? "move"
                       : action == action_link         ? "link"
                                                       : "other";
    printf("answer:%s\n", name);
  }
  return kept;
}

static void watch_answers(void) {
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  xdnd_status = XInternAtom(display, "XdndStatus", False);
  action_copy = XInternAtom(display, "XdndActionCopy", False);
  action_move = XInternAtom(display, "XdndActionMove", False);
  action_link = XInternAtom(display, "XdndActionLink", False);
  wire_to_client_message = XESetWireToEvent(display, ClientMessage, note_answer);
}

static gboolean refused;

static gboolean on_failed(GtkWidget* widget, GdkDragContext* context, GtkDragResult result,
                          gpointer unused) {
  (void)widget, (void)context, (void)result, (void)unused;
  refused = TRUE;
  return TRUE; /* no animation back to the source */
}

static void on_end(GtkWidget* widget, GdkDragContext* context, gpointer unused) {
  (void)widget, (void)context, (void)unused;
  g_print("%s\n", refused ? "refused" : "dropped");
  refused = FALSE;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: drag-source FILE\n");
    return 2;
  }
  gtk_init(NULL, NULL);
  setvbuf(stdout, NULL, _IOLBF, 0);
  GFile* file = g_file_new_for_commandline_arg(argv[1]);
  gchar* uri = g_file_get_uri(file);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* face = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(face), gtk_label_new("drag me"));
  gtk_container_add(GTK_CONTAINER(window), face);
  gtk_drag_source_set(face, GDK_BUTTON1_MASK, NULL, 0, GDK_ACTION_COPY | GDK_ACTION_LINK);
  gtk_drag_source_add_uri_targets(face);
  g_signal_connect(face, "drag-data-get", G_CALLBACK(give_uri), uri);
  g_signal_connect(face, "drag-failed", G_CALLBACK(on_failed), NULL);
  g_signal_connect(face, "drag-end", G_CALLBACK(on_end), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  watch_answers();
  gtk_widget_show_all(window);
  gtk_main();
  g_free(uri);
  g_object_unref(file);
  return 0;
}
