#include "instance.h"

#include <errno.h>
#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include "gobject_ptr.h"
#include "log.h"

namespace shell {
namespace {

// The engine keeps the page's store in $XDG_DATA_HOME/<program>/; the lock sits beside it.
std::string LockPath() {
  const GCharPtr folder(g_build_filename(g_get_user_data_dir(), g_get_prgname(), nullptr));
  g_mkdir_with_parents(folder.get(), 0700);
  const GCharPtr path(g_build_filename(folder.get(), "instance.lock", nullptr));
  return path.get();
}

}  // namespace

FileLock LockFile(const std::string& path) {
  const int fd = g_open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    LogError("Cannot open " + EscapeForLog(path) + ": " + std::strerror(errno));
    return {};
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return {fd, false};
  const int failure = errno;
  close(fd);
  if (failure == EWOULDBLOCK) return {-1, true};
  LogError("Cannot lock " + EscapeForLog(path) + ": " + std::strerror(failure));
  return {};
}

std::unique_ptr<SingleInstance> SingleInstance::Claim(const std::string& application_id) {
  // Kept until the process ends: GLib leaves the bus only at the end of g_application_run, and
  // finalizing a registered application warns. The bus name goes with the process.
  GApplication* app =
      G_APPLICATION(gtk_application_new(application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  GError* error = nullptr;
  // Without a session bus this still succeeds, as a copy that is not unique; the lock decides.
  if (!g_application_register(app, nullptr, &error)) {
    LogError(std::string("Cannot register on the session bus: ") + error->message);
    g_error_free(error);
  } else if (g_application_get_is_remote(app)) {
    g_application_activate(app);
    if (GDBusConnection* bus = g_application_get_dbus_connection(app)) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    return nullptr;
  }
  const std::string path = LockPath();
  const FileLock lock = LockFile(path);
  if (lock.held_elsewhere) {
    LogError("The vault is already open in another window (" + EscapeForLog(path) + " is locked)");
    return nullptr;
  }
  return std::unique_ptr<SingleInstance>(new SingleInstance(app, lock.fd));
}

SingleInstance::SingleInstance(GApplication* app, int lock) : app_(app), lock_(lock) {}

SingleInstance::~SingleInstance() {
  if (activate_) g_signal_handler_disconnect(app_, activate_);
  if (lock_ >= 0) close(lock_);
}

void SingleInstance::RaiseOnRequest(GtkWindow* window) {
  if (activate_) g_signal_handler_disconnect(app_, activate_);
  activate_ =
      window ? g_signal_connect_swapped(app_, "activate", G_CALLBACK(gtk_window_present), window)
             : 0;
}

}  // namespace shell
