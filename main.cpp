// Process entry: the App, the shell options, the run.
#include "app.h"
extern "C" {
#include "diviv_resources.h"
}
#include "shell/log.h"
#include "shell/shell.h"

int main() {
  static App app;  // lives until the process ends

  shell::Options options;
  options.title = "Selvaris Diviv — Selvaris Labs";
  options.width = 1280;
  options.height = 800;
  diviv_page_register_resource();  // fills the bundle in; the getter alone gives null
  options.pages = diviv_page_get_resource();
  options.background = {15, 16, 19, 0};
  options.on_startup = [](const shell::Context& ctx) { app.startup(ctx); };
  options.on_shutdown = [](const shell::Context& ctx) { app.shutdown(ctx); };
  options.bind = {app.Binding()};
  options.application_id = "com.selvaris.Diviv";

  if (const auto failed = shell::Run(options)) {
    shell::PrintDiagnostic("Error: ", failed->message);
  }
  return 0;
}
