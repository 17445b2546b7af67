// The shell with the real App over a test page set. The save dialog is stubbed to answer
// SAVE-PATH ("-" keeps the real dialog); the page reports its findings through a probe
// object, printed to standard output with the hooks' calls. With --hold-shutdown the shut-down
// hook says "hook=shutdown-held" and waits until the file GATE exists. With --burst the page
// calls SaveFile many times at once instead of running its checks; with --framed a sandboxed
// frame of the page tries to save.
//
//   bridge-probe [--no-index | --hold-shutdown GATE | --burst | --framed] SAVE-PATH
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "app.h"
#include "shell/shell.h"

extern "C" {
#include "test_bridge_pages.h"
#include "test_noindex_pages.h"
}

namespace {

class StubDialog : public shell::Runtime {
 public:
  explicit StubDialog(std::string answer) : answer_(std::move(answer)) {}
  shell::Result<std::string> SaveFileDialog(const shell::SaveDialogOptions&) override {
    return answer_;
  }

 private:
  std::string answer_;
};

void Print(const std::string& text) {
  static std::mutex lock;
  std::lock_guard guard(lock);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const bool no_index = argc == 3 && std::strcmp(argv[1], "--no-index") == 0;
  const bool hold = argc == 4 && std::strcmp(argv[1], "--hold-shutdown") == 0;
  const bool burst = argc == 3 && std::strcmp(argv[1], "--burst") == 0;
  const bool framed = argc == 3 && std::strcmp(argv[1], "--framed") == 0;
  if (argc != 2 && !no_index && !hold && !burst && !framed) {
    std::fprintf(stderr,
                 "usage: bridge-probe [--no-index | --hold-shutdown GATE | --burst | --framed] "
                 "SAVE-PATH\n");
    return 2;
  }
  static const std::string gate = hold ? argv[2] : "";
  static const std::string mode = burst ? "burst" : framed ? "framed" : "checks";
  static App app;
  static std::string save_path = argv[argc - 1];

  shell::Options options;
  options.title = "Bridge probe";
  options.width = 640;
  options.height = 480;
  diviv_test_bridge_register_resource();
  diviv_test_noindex_register_resource();
  options.pages = no_index ? diviv_test_noindex_get_resource() : diviv_test_bridge_get_resource();
  options.on_startup = [](const shell::Context& ctx) {
    app.startup(save_path == "-" ? ctx : std::make_shared<StubDialog>(save_path));
    Print("hook=startup\n");
  };
  options.on_shutdown = [](const shell::Context& ctx) {
    if (!gate.empty()) {
      Print("hook=shutdown-held\n");
      while (access(gate.c_str(), F_OK) != 0) usleep(20000);
    }
    app.shutdown(ctx);
    Print("hook=shutdown\n");
  };
  shell::BoundObject probe{"tests",
                           "Probe",
                           {{"Report", 1,
                             [](const std::vector<std::string>& args) {
                               Print("report-begin\n" + args[0] + "\nreport-end\n");
                               return shell::Result<std::string>(std::string());
                             }},
                            {"Mode", 0, [](const std::vector<std::string>&) {
                               return shell::Result<std::string>(mode);
                             }}}};
  options.bind = {app.Binding(), probe};
  if (const auto failed = shell::Run(options)) {
    std::fprintf(stderr, "Error: %s\n", failed->message.c_str());
  }
  return 0;
}
