#include "app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "shell/file_write.h"
#include "temp_dir.h"

namespace {

// Answers the save dialog with a fixed outcome and remembers what it was asked.
class FakeRuntime : public shell::Runtime {
 public:
  explicit FakeRuntime(shell::Result<std::string> answer) : answer_(std::move(answer)) {}
  shell::Result<std::string> SaveFileDialog(const shell::SaveDialogOptions& options) override {
    asked = options;
    ++calls;
    return answer_;
  }
  shell::SaveDialogOptions asked;
  int calls = 0;

 private:
  shell::Result<std::string> answer_;
};

struct Written {
  int calls = 0;
  std::string path, bytes;
};

App::FileWriter Recorder(Written* written, shell::Status outcome = std::nullopt) {
  return [written, outcome](const std::string& path, std::string_view bytes) {
    ++written->calls;
    written->path = path;
    written->bytes = bytes;
    return outcome;
  };
}

TEST(AppSaveFile, SavesChosenPathWithDialogOptions) {
  TempDir dir;
  const std::string target = dir.File("chosen name without extension");
  App app;  // the real whole-file write
  auto runtime = std::make_shared<FakeRuntime>(target);
  app.startup(runtime);

  const auto saved = app.SaveFile("selvaris-vault-export-2024-01-02.csv", "title\n\"é\"");
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_EQ(saved.value(), target);
  EXPECT_EQ(ReadFile(target), "title\n\"é\"");

  const auto& asked = runtime->asked;
  EXPECT_EQ(asked.title, "Guardar Copia de Seguridad Encriptada");
  EXPECT_EQ(asked.default_filename, "selvaris-vault-export-2024-01-02.csv");
  EXPECT_EQ(asked.default_directory, "");
  ASSERT_EQ(asked.filters.size(), 2u);
  EXPECT_EQ(asked.filters[0].display_name, "Archivos CSV (*.csv)");
  EXPECT_EQ(asked.filters[0].patterns, std::vector<std::string>{"*.csv"});
  EXPECT_EQ(asked.filters[1].display_name, "Todos los archivos (*.*)");
  EXPECT_EQ(asked.filters[1].patterns, std::vector<std::string>{"*.*"});
  EXPECT_FALSE(asked.show_hidden_files);
  EXPECT_FALSE(asked.can_create_directories);
}

TEST(AppSaveFile, OutcomesOfDialogAndWrite) {
  const struct {
    const char* name;
    shell::Result<std::string> dialog;
    shell::Status write;
    const char* path;   // expected on success
    const char* error;  // expected message on failure
    int writes;
  } cases[] = {
      {"save", std::string("/x/out.csv"), std::nullopt, "/x/out.csv", nullptr, 1},
      {"cancel", std::string(), std::nullopt, "", nullptr, 0},
      {"dialog error", shell::Error{"portal gone"}, std::nullopt, nullptr, "portal gone", 0},
      {"write error", std::string("/x/out.csv"), shell::Error{"open /x/out.csv: denied"}, nullptr,
       "open /x/out.csv: denied", 1},
  };
  for (const auto& c : cases) {
    Written written;
    App app(Recorder(&written, c.write));
    app.startup(std::make_shared<FakeRuntime>(c.dialog));
    const auto result = app.SaveFile("n.csv", "content");
    EXPECT_EQ(written.calls, c.writes) << c.name;
    if (c.path) {
      ASSERT_TRUE(result.ok()) << c.name;
      EXPECT_EQ(result.value(), c.path) << c.name;
      if (c.writes) {
        EXPECT_EQ(written.bytes, "content") << c.name;
      }
    } else {
      ASSERT_FALSE(result.ok()) << c.name;
      EXPECT_EQ(result.error().message, c.error) << c.name;
    }
  }
}

TEST(AppSaveFile, WritesTheChosenBytesAndRepliesTheirDisplayForm) {
  Written written;
  App app(Recorder(&written));
  app.startup(std::make_shared<FakeRuntime>(std::string("/x/caf\xE9 \xC3\xA9.csv")));
  const auto saved = app.SaveFile("n.csv", "c");
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_EQ(written.path, "/x/caf\xE9 \xC3\xA9.csv");
  EXPECT_EQ(saved.value(), "/x/caf\uFFFD \u00E9.csv");
}

TEST(AppSaveFile, WaitsForStartup) {
  Written written;
  App app(Recorder(&written));
  std::promise<void> calling;
  auto saved = std::async(std::launch::async, [&] {
    calling.set_value();
    return app.SaveFile("n.csv", "c");
  });
  calling.get_future().wait();
  // Without the wait the call would go on with no context at once.
  EXPECT_EQ(saved.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
      << "SaveFile went on before startup";
  app.startup(std::make_shared<FakeRuntime>(std::string("/p")));
  EXPECT_EQ(saved.get().value(), "/p");
  EXPECT_EQ(written.path, "/p");
}

TEST(AppHooks, ContextEmptyUntilStartupAndKeptAfterShutdown) {
  App app;
  EXPECT_EQ(app.ctx(), nullptr);
  auto runtime = std::make_shared<FakeRuntime>(std::string());
  app.startup(runtime);
  EXPECT_EQ(app.ctx(), runtime);
  app.shutdown(runtime);
  EXPECT_EQ(app.ctx(), runtime);
}

TEST(AppBinding, OffersSaveFileAloneWithTwoTexts) {
  Written written;
  App app(Recorder(&written));
  app.startup(std::make_shared<FakeRuntime>(std::string("/p")));
  const auto binding = app.Binding();
  EXPECT_EQ(binding.package, "main");
  EXPECT_EQ(binding.type, "App");
  ASSERT_EQ(binding.methods.size(), 1u);
  EXPECT_EQ(binding.methods[0].name, "SaveFile");
  EXPECT_EQ(binding.methods[0].text_args, 2u);
  EXPECT_EQ(binding.methods[0].call({"n.csv", "body"}).value(), "/p");
  EXPECT_EQ(written.bytes, "body");
}

}  // namespace
