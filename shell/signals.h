// Interrupt and terminate signals end the run the same orderly way as closing the window.
#pragma once

#include <glib.h>

#include <functional>

namespace shell {

// Watches SIGINT and SIGTERM on the main loop while it exists. The first one prints the
// shut-down notice and calls `stop`; later ones are ignored while the run winds down.
class SignalWatch {
 public:
  explicit SignalWatch(std::function<void()> stop);
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
  ~SignalWatch();

 private:
  static gboolean OnSignal(gpointer self);

  std::function<void()> stop_;
  bool seen_ = false;
  guint interrupt_ = 0;
  guint terminate_ = 0;
};

}  // namespace shell
