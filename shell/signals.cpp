#include "signals.h"

#include <glib-unix.h>

#include <csignal>

#include "log.h"

namespace shell {

SignalWatch::SignalWatch(std::function<void()> stop) : stop_(std::move(stop)) {
  interrupt_ = g_unix_signal_add(SIGINT, &SignalWatch::OnSignal, this);
  terminate_ = g_unix_signal_add(SIGTERM, &SignalWatch::OnSignal, this);
}

SignalWatch::~SignalWatch() {
  g_source_remove(interrupt_);
  g_source_remove(terminate_);
}

gboolean SignalWatch::OnSignal(gpointer data) {
  auto* self = static_cast<SignalWatch*>(data);
  if (!self->seen_) {
    self->seen_ = true;
    PrintDiagnostic("\n", "Ctrl+C detected. Shutting down...");
    self->stop_();
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace shell
