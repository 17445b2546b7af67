#include "save_dialog.h"

#include "gobject_ptr.h"

namespace shell {

struct SaveDialogs::Open {
  SaveDialogs* owner;
  GObjectPtr<GtkFileChooserNative> dialog;
  SaveDialogDone done;
};

SaveDialogs::SaveDialogs() = default;
SaveDialogs::~SaveDialogs() { CancelAll(); }

namespace {

Result<std::string> ChosenPath(GtkFileChooser* chooser, int response) {
  if (response != GTK_RESPONSE_ACCEPT) return std::string();
  const GCharPtr path(gtk_file_chooser_get_filename(chooser));
  if (path) return std::string(path.get());
  const GCharPtr uri(gtk_file_chooser_get_uri(chooser));
  return Error{std::string("The chosen location has no local path: ") +
               (uri ? uri.get() : "(none)")};
}

void AddFilter(GtkFileChooser* chooser, const FileFilter& filter) {
  GtkFileFilter* gtk_filter = gtk_file_filter_new();
  gtk_file_filter_set_name(gtk_filter, filter.display_name.c_str());
  for (const auto& pattern : filter.patterns)
    gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
  gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
}

}  // namespace

void SaveDialogs::Show(GtkWindow* parent, const SaveDialogOptions& options, SaveDialogDone done) {
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      options.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  auto* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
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

  open_.push_back(std::make_unique<Open>(
      Open{this, GObjectPtr<GtkFileChooserNative>(native), std::move(done)}));
  Open* entry = open_.back().get();
  g_signal_connect(
      native, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
        auto* entry = static_cast<Open*>(data);
        auto result = ChosenPath(GTK_FILE_CHOOSER(dialog), response);
        SaveDialogDone done = std::move(entry->done);
        entry->owner->open_.remove_if([entry](const auto& open) { return open.get() == entry; });
        done(std::move(result));
      }),
      entry);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

void SaveDialogs::CancelAll() {
  auto open = std::move(open_);
  open_.clear();
  for (auto& entry : open) {
    g_signal_handlers_disconnect_by_data(entry->dialog.get(), entry.get());
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(entry->dialog.get()));
    entry->done(Error{"The window was closed before the file was chosen"});
  }
}

}  // namespace shell

#include <future>

namespace shell {
namespace {

class ShellRuntime : public Runtime {
 public:
  ShellRuntime(std::shared_ptr<MainQueue> queue, GtkWindow* window, SaveDialogs* dialogs)
      : queue_(std::move(queue)), window_(window), dialogs_(dialogs) {}

  Result<std::string> SaveFileDialog(const SaveDialogOptions& options) override {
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
