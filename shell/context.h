// The shell context handed to the start-up and shut-down hooks: how host code reaches the
// shell's runtime operations from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "result.h"

namespace shell {

struct FileFilter {
  std::string display_name;
  std::vector<std::string> patterns;
};

struct SaveDialogOptions {
  std::string title;
  std::string default_filename;
  std::string default_directory;  // empty: the dialog's own default
  std::vector<FileFilter> filters;
  bool show_hidden_files = false;
  bool can_create_directories = false;
};

class Runtime {
 public:
  virtual ~Runtime() = default;
  // Shows the save dialog, modal over the window, and waits for it. Gives the chosen path,
  // an empty text when the user cancelled or closed it, or an error. Call from a worker
  // thread, never from the main loop.
  virtual Result<std::string> SaveFileDialog(const SaveDialogOptions& options) = 0;
};

using Context = std::shared_ptr<Runtime>;

}  // namespace shell
