// One live copy of the program per store: two copies on one store would each keep their own
// list and overwrite each other's saves.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace shell {

// An exclusive lock on the file at `path` (made when missing), held while `fd` stays open;
// fd is -1 when another open file holds it, or when it cannot be taken at all (logged).
struct FileLock {
  int fd = -1;
  bool held_elsewhere = false;
};
FileLock LockFile(const std::string& path);

class SingleInstance {
 public:
  // Claims `application_id` on the session bus, then the lock of the program's data folder
  // (which also holds where no bus is shared). Null when another copy already runs: it has
  // been asked to bring its window forward, or the line saying the vault is open is written.
  static std::unique_ptr<SingleInstance> Claim(const std::string& application_id);
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  ~SingleInstance();

  // From now on a later launch brings `window` to the front; null: nothing any more (before
  // the window goes, since a later launch may still ask while the run winds down).
  void RaiseOnRequest(GtkWindow* window);

 private:
  SingleInstance(GApplication* app, int lock);

  GApplication* app_;  // never released, see Claim
  int lock_;           // held open, and so locked, until the end; -1 when it could not be taken
  gulong activate_ = 0;
};

}  // namespace shell
