// Interrupt and terminate signals end the run the same orderly way as closing the window.
#pragma once

#include <glib.h>

#include <functional>

namespace shell {

// Watches SIGINT and SIGTERM on the main loop for the rest of the process: removing the watch
// would bring back the default handlers, and a second Ctrl+C while the run winds down would
// kill it half-way, before the shut-down hook. The first signal prints the shut-down notice and
// calls `stop`; later ones, and every one after Disarm, are swallowed.
class SignalWatch {
 public:
  static SignalWatch& Start(std::function<void()> stop);
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Main thread: `stop` is not called any more.
  void Disarm() { stop_ = nullptr; }

 private:
  explicit SignalWatch(std::function<void()> stop);
  ~SignalWatch() = delete;
  static gboolean OnSignal(gpointer self);

  std::function<void()> stop_;
  bool seen_ = false;
};

}  // namespace shell
