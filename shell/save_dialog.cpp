/*
 * Runs each save chooser without blocking the main loop. Show builds the native chooser, keeps an
 * Open entry in the owner's list and connects OnChosen with that entry as data. OnChosen resolves
 * the chosen path. For an existing file it opens the modal replace question, where Cancel reopens
 * the chooser and Replace finishes. Every outcome passes through Finish, which erases the entry
 * before calling the caller's callback. CancelAll tears down whatever is still open and reports an
 * error to each caller.
 */
#include "save_dialog.h"

#include "gobject_ptr.h"

namespace shell {

// One pending dialog. replace_question is non-null only while that question is shown, and path
// holds the latest chosen path.
struct SaveDialogs::Open {
  SaveDialogs* owner;
  GtkWindow* parent;
  GObjectPtr<GtkFileChooserNative> dialog;
  GtkWidget* replace_question = nullptr;
  std::string path;
  SaveDialogDone done;
};

SaveDialogs::SaveDialogs() = default;
SaveDialogs::~SaveDialogs() { CancelAll(); }

namespace {

using Open = SaveDialogs::Open;

Result<std::string> ChosenPath(GtkFileChooser* chooser) {
  const GCharPtr path(gtk_file_chooser_get_filename(chooser));
  // A location outside the local file system has no filename, so the error names its URI instead.
  if (path) return std::string(path.get());
  const GCharPtr uri(gtk_file_chooser_get_uri(chooser));
  return Error{std::string("The chosen location has no local path: ") +
               (uri ? uri.get() : "(none)")};
}

void AddFilter(GtkFileChooser* chooser, const FileFilter& filter) {
  GtkFileFilter* gtk_filter = gtk_file_filter_new();
  gtk_file_filter_set_name(gtk_filter, filter.display_name.c_str());
  for (const auto& pattern : filter.patterns) {
    gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
  }
  gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
}

void OnReplaceAnswer(GtkDialog* question, int response, gpointer data);

// The chooser's own replace question runs a nested main loop that nothing could end from
// outside (a signal would wait for the user); this one is asynchronous like the chooser.
void AskToReplace(Open* entry) {
  const GCharPtr name(g_path_get_basename(entry->path.c_str()));
  const GCharPtr folder(g_path_get_dirname(entry->path.c_str()));
  GtkWidget* question = gtk_message_dialog_new(
      entry->parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
      "A file named “%s” already exists. Do you want to replace it?", name.get());
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(question),
      "The file already exists in “%s”. Replacing it will overwrite its contents.", folder.get());
  gtk_dialog_add_buttons(GTK_DIALOG(question), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace",
                         GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
  entry->replace_question = question;
  g_signal_connect(question, "response", G_CALLBACK(OnReplaceAnswer), entry);
  gtk_window_present(GTK_WINDOW(question));
}

void Finish(Open* entry, Result<std::string> result) {
  // done is moved out because Forget destroys the entry. It is called last, so the list no longer
  // holds the entry when done runs.
  SaveDialogDone done = std::move(entry->done);
  entry->owner->Forget(entry);  // frees entry
  done(std::move(result));
}

void OnReplaceAnswer(GtkDialog* question, int response, gpointer data) {
  auto* entry = static_cast<Open*>(data);
  // Cleared before the question is destroyed, so CancelAll never destroys it a second time.
  entry->replace_question = nullptr;
  gtk_widget_destroy(GTK_WIDGET(question));
  if (response == GTK_RESPONSE_ACCEPT) return Finish(entry, entry->path);
  // Not replacing: back to the chooser, which keeps its folder and name.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(entry->dialog.get()));
}

void OnChosen(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* entry = static_cast<Open*>(data);
  // Cancelling the chooser reports success with an empty path, not an error.
  if (response != GTK_RESPONSE_ACCEPT) return Finish(entry, std::string());
  auto path = ChosenPath(GTK_FILE_CHOOSER(dialog));
  if (!path) return Finish(entry, path.error());
  entry->path = path.value();
  // A path that does not exist yet needs no question and is returned at once.
  if (!g_file_test(entry->path.c_str(), G_FILE_TEST_EXISTS)) return Finish(entry, entry->path);
  AskToReplace(entry);
}

}  // namespace

void SaveDialogs::Show(GtkWindow* parent, const SaveDialogOptions& options, SaveDialogDone done) {
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      options.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  auto* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);  // asked by AskToReplace
  // Non-local choices are allowed in the chooser; ChosenPath turns one without a local path into
  // an error.
  gtk_file_chooser_set_local_only(chooser, FALSE);
  gtk_file_chooser_set_show_hidden(chooser, options.show_hidden_files);
  gtk_file_chooser_set_create_folders(chooser, options.can_create_directories);
  if (!options.default_directory.empty()) {
    gtk_file_chooser_set_current_folder(chooser, options.default_directory.c_str());
  }
  if (!options.default_filename.empty()) {
    gtk_file_chooser_set_current_name(chooser, options.default_filename.c_str());
  }
  for (const auto& filter : options.filters) AddFilter(chooser, filter);

  auto entry = std::make_unique<Open>();
  entry->owner = this;
  entry->parent = parent;
  entry->dialog = GObjectPtr<GtkFileChooserNative>(native);
  entry->done = std::move(done);
  // The entry's address is the signal data, and Forget and CancelAll disconnect by that address
  // before the entry is freed.
  g_signal_connect(native, "response", G_CALLBACK(OnChosen), entry.get());
  open_.push_back(std::move(entry));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

void SaveDialogs::Forget(Open* entry) {
  g_signal_handlers_disconnect_by_data(entry->dialog.get(), entry);
  open_.remove_if([entry](const auto& open) { return open.get() == entry; });
}

void SaveDialogs::CancelAll() {
  // The list is moved out first, so a Show called from a done callback adds to a fresh list that
  // this loop does not touch.
  auto open = std::move(open_);
  open_.clear();
  for (auto& entry : open) {
    // Handlers are disconnected first, so no response during teardown reaches OnChosen or
    // OnReplaceAnswer.
    g_signal_handlers_disconnect_by_data(entry->dialog.get(), entry.get());
    if (entry->replace_question) {
      g_signal_handlers_disconnect_by_data(entry->replace_question, entry.get());
      gtk_widget_destroy(entry->replace_question);
    }
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(entry->dialog.get()));
    // Runs after the entry's dialogs are gone. It reports an error, unlike a user's cancel, which
    // gives an empty path.
    entry->done(Error{"The window was closed before the file was chosen"});
  }
}

}  // namespace shell
