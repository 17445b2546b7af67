// The App object bound to the page: its start-up and shut-down hooks and SaveFile.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "shell/bound_object.h"
#include "shell/context.h"
#include "shell/result.h"

class App {
 public:
  using FileWriter = std::function<shell::Status(const std::string& path, std::string_view bytes)>;

  // `write` is the whole-file write; tests replace it.
  explicit App(FileWriter write = nullptr);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Shows the save dialog with the suggested file name and writes `content` to the chosen
  // path. Gives that path in its display form (UTF-8), an empty text when the user
  // cancelled, or the error. One save runs at a time: a call while another one runs is
  // refused with an error, so no second dialog opens over the first.
  shell::Result<std::string> SaveFile(const std::string& suggested_name,
                                      const std::string& content);

  void startup(const shell::Context& ctx);
  void shutdown(const shell::Context& ctx);

  // The shell context kept by startup; empty before it.
  shell::Context ctx() const;

  // The page's view of this object: window.host.main.App with SaveFile alone.
  shell::BoundObject Binding();

 private:
  // The save itself: the dialog, then the write.
  shell::Result<std::string> ChooseAndWrite(const std::string& suggested_name,
                                            const std::string& content);
  // Waits for startup, which runs on its own thread while the page loads.
  shell::Context AwaitContext() const;

  FileWriter write_;
  std::atomic<bool> saving_ = false;
  mutable std::mutex lock_;
  mutable std::condition_variable started_;
  shell::Context ctx_;
};
