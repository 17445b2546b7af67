/*
 * Adds main-loop sources for SIGINT and SIGTERM that share one watch object, which turns the first
 * signal into a single call to the stop function.
 */
#include "signals.h"

#include <glib-unix.h>

#include <csignal>

#include "log.h"

namespace shell {

SignalWatch& SignalWatch::Start(std::function<void()> stop) {
  return *new SignalWatch(std::move(stop));  // never freed: it lasts as long as the process
}

SignalWatch::SignalWatch(std::function<void()> stop) : stop_(std::move(stop)) {
  g_unix_signal_add(SIGINT, &SignalWatch::OnSignal, this);
  g_unix_signal_add(SIGTERM, &SignalWatch::OnSignal, this);
}

gboolean SignalWatch::OnSignal(gpointer data) {
  auto* self = static_cast<SignalWatch*>(data);
  if (!self->seen_ && self->stop_) {
    self->seen_ = true;
    PrintDiagnostic("\n", "Ctrl+C detected. Shutting down...");
    self->stop_();
  }
  // Keeping the source installed means every later signal is still taken by this handler instead
  // of the default one.
  return G_SOURCE_CONTINUE;
}

}  // namespace shell
