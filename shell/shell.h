// The window shell: one top-level window whose web view shows the embedded page set.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bound_object.h"
#include "context.h"
#include "result.h"

namespace shell {

struct Rgba {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

struct Options {
  std::string title;
  int width = 1024;
  int height = 768;
  // The embedded page set; the folder holding index.html is served as the origin's root.
  GResource* pages = nullptr;
  Rgba background;
  // Called once each: start-up on a worker thread while the page loads, shut-down on the
  // calling thread after the window is gone.
  std::function<void(const Context&)> on_startup;
  std::function<void(const Context&)> on_shutdown;
  std::vector<BoundObject> bind;
  // When set, the program runs once per user and store: a later launch brings the running
  // window forward and ends (exit status 0).
  std::string application_id;
};

// Runs the window until it is closed or the process is signalled. The calling thread
// becomes the toolkit's thread. Set-up failures end the process here: status 2 when the
// toolkit cannot start, 1 for an unusable web engine, page set or binding.
Status Run(const Options& options);

}  // namespace shell
