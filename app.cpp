#include "app.h"

#include "shell/file_write.h"
#include "shell/gobject_ptr.h"

App::App(FileWriter write) : write_(write ? std::move(write) : shell::WriteWholeFile) {}

using shell::GCharPtr;

shell::Result<std::string> App::SaveFile(const std::string& suggested_name,
                                         const std::string& content) {
  // A double click on the export would otherwise stack a second dialog over the first, and a
  // page calling in a loop one dialog per call.
  if (saving_.exchange(true)) return shell::Error{"Another save is already in progress"};
  auto saved = ChooseAndWrite(suggested_name, content);
  saving_ = false;
  return saved;
}

shell::Result<std::string> App::ChooseAndWrite(const std::string& suggested_name,
                                               const std::string& content) {
  shell::SaveDialogOptions options;
  options.title = "Guardar Copia de Seguridad Encriptada";
  options.default_filename = suggested_name;
  options.filters = {{"Archivos CSV (*.csv)", {"*.csv"}}, {"Todos los archivos (*.*)", {"*.*"}}};
  options.show_hidden_files = false;
  options.can_create_directories = false;

  auto path = AwaitContext()->SaveFileDialog(options);
  if (!path) return path.error();
  if (path.value().empty()) return std::string();
  if (auto failed = write_(path.value(), content)) return *failed;
  // The page takes UTF-8 only; a name in another encoding would reach it as nothing at all.
  const GCharPtr shown(g_filename_display_name(path.value().c_str()));
  return std::string(shown.get());
}

void App::startup(const shell::Context& ctx) {
  {
    std::lock_guard guard(lock_);
    ctx_ = ctx;
  }
  started_.notify_all();
}

void App::shutdown(const shell::Context&) {}

shell::Context App::ctx() const {
  std::lock_guard guard(lock_);
  return ctx_;
}

shell::Context App::AwaitContext() const {
  std::unique_lock guard(lock_);
  started_.wait(guard, [this] { return ctx_ != nullptr; });
  return ctx_;
}

shell::BoundObject App::Binding() {
  return {"main", "App", {{"SaveFile", 2, [this](const std::vector<std::string>& args) {
                             return SaveFile(args[0], args[1]);
                           }}}};
}
