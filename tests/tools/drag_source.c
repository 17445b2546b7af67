/* A window titled "Drag source" whose whole face can be dragged as the file FILE (text/uri-list),
 * as a file manager's icon is. On standard output, "offered" each time the window under the
 * pointer starts to take the drop, and one line at each drag's end: "dropped" when the window
 * it was let go over took the drop, "refused" when it did not.
 *   drag-source FILE */
#include <gtk/gtk.h>
#include <stdio.h>

static void give_uri(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info,
                     guint time, gpointer uri) {
  (void)widget, (void)context, (void)info, (void)time;
  gchar* uris[] = {uri, NULL};
  gtk_selection_data_set_uris(data, uris);
}

static void on_action(GdkDragContext* context, GdkDragAction action, gpointer unused) {
  (void)context, (void)unused;
  if (action) g_print("offered\n");
}

static void on_begin(GtkWidget* widget, GdkDragContext* context, gpointer unused) {
  (void)widget, (void)unused;
  g_signal_connect(context, "action-changed", G_CALLBACK(on_action), NULL);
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
  g_signal_connect(face, "drag-begin", G_CALLBACK(on_begin), NULL);
  g_signal_connect(face, "drag-failed", G_CALLBACK(on_failed), NULL);
  g_signal_connect(face, "drag-end", G_CALLBACK(on_end), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  g_free(uri);
  g_object_unref(file);
  return 0;
}
