/*
 * Tests App's save path against a fake Runtime and a recording file writer: the dialog options it
 * asks with, how dialog and write outcomes reach the reply, the refusal of overlapping saves, the
 * wait for startup, and the binding offered to the page. Hold lets a test freeze the first save
 * inside its dialog or its write while other threads call in.
 */
#include "app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

#include "shell/file_write.h"
#include "temp_dir.h"

namespace {

// A step whose first run stays there until the test lets it go; later runs pass through.
class Hold {
 public:
  void Enter() {
    // Only the first caller blocks, and exchange decides that atomically across threads; a second
    // set_value on reached_ would throw.
    if (entered_.exchange(true)) return;
    reached_.set_value();
    released_.wait();
  }
  // Returns once some thread is parked in Enter, so calls made after it meet a save already
  // running.
  void AwaitReached() { reached_future_.wait(); }
  void Release() { release_.set_value(); }

 private:
  std::atomic<bool> entered_ = false;
  std::promise<void> reached_, release_;
  std::future<void> reached_future_ = reached_.get_future();
  std::shared_future<void> released_ = release_.get_future().share();
};

// Answers the save dialog with a fixed outcome and remembers what it was asked. With a hold,
// the dialog stays open until the hold is released.
class FakeRuntime : public shell::Runtime {
 public:
  explicit FakeRuntime(shell::Result<std::string> answer, Hold* hold = nullptr)
      : answer_(std::move(answer)), hold_(hold) {}
  shell::Result<std::string> SaveFileDialog(const shell::SaveDialogOptions& options) override {
    asked = options;
    ++calls;
    if (hold_) hold_->Enter();
    return answer_;
  }
  shell::SaveDialogOptions asked;
  // Atomic because several threads call SaveFileDialog at once in the overlap test.
  std::atomic<int> calls = 0;

 private:
  shell::Result<std::string> answer_;
  Hold* hold_;
};

struct Written {
  int calls = 0;
  std::string path, bytes;
};

// The writer keeps only the pointer, so `written` must outlive the App; every write reports
// `outcome`.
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
  // A fresh App and writer per case keep counts from earlier cases out. The empty dialog answer
  // replies with the empty path and writes nothing, a dialog error skips the write, and a write
  // error comes back after one write.
  for (const auto& c : cases) {
    Written written;
    App app(Recorder(&written, c.write));
    auto runtime = std::make_shared<FakeRuntime>(c.dialog);
    app.startup(runtime);
    const auto result = app.SaveFile("n.csv", "content");
    // Every outcome, failure and cancel included, must free the save for the next call: that call
    // opens the dialog again and, when the first one wrote, writes again.
    app.SaveFile("n.csv", "content");
    EXPECT_EQ(runtime->calls, 2) << c.name << ": the save after it opened no dialog";
    EXPECT_EQ(written.calls, 2 * c.writes) << c.name;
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

// A double click on the export, or a page calling in a loop, must not stack dialogs: while
// one save runs, from its dialog to the end of its write, every further call is refused.
TEST(AppSaveFile, RefusesFurtherCallsWhileOneRuns) {
  // Runs once with the first save held inside the dialog and once inside the write, so the refusal
  // is shown to cover both stages.
  for (const bool held_in_write : {false, true}) {
    const char* where = held_in_write ? "while writing" : "while the dialog is open";
    Hold hold;
    std::atomic<int> writes = 0;
    App app([&](const std::string&, std::string_view) {
      ++writes;
      if (held_in_write) hold.Enter();
      return shell::Status();
    });
    // The runtime gets the hold only in the dialog case; in the write case the writer enters it
    // instead.
    auto runtime =
        std::make_shared<FakeRuntime>(std::string("/x/out.csv"), held_in_write ? nullptr : &hold);
    app.startup(runtime);

    auto first = std::async(std::launch::async, [&] { return app.SaveFile("n.csv", "first"); });
    hold.AwaitReached();
    std::vector<std::future<shell::Result<std::string>>> more;
    for (int i = 0; i < 20; ++i) {
      more.push_back(std::async(std::launch::async, [&] { return app.SaveFile("n.csv", "more"); }));
    }
    std::vector<shell::Result<std::string>> refused;
    // All twenty results are collected before the hold is released, so none of them could have
    // waited for the first save to end.
    for (auto& call : more) refused.push_back(call.get());
    EXPECT_EQ(runtime->calls, 1) << where;
    hold.Release();
    const auto saved = first.get();
    for (const auto& call : refused) {
      EXPECT_FALSE(call.ok()) << where << ": a further call went on";
      if (!call.ok()) {
        EXPECT_EQ(call.error().message, "Another save is already in progress") << where;
      }
    }
    ASSERT_TRUE(saved.ok()) << where << ": " << saved.error().message;
    EXPECT_EQ(saved.value(), "/x/out.csv") << where;
    EXPECT_EQ(writes, 1) << where;
  }
}

TEST(AppSaveFile, WritesTheChosenBytesAndRepliesTheirDisplayForm) {
  Written written;
  App app(Recorder(&written));
  // The writer gets the path bytes unchanged, while the reply replaces the lone invalid byte with
  // U+FFFD and keeps the valid two-byte sequence as é.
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
  // SaveFile is called on another thread before startup; `calling` tells the test that this thread
  // has begun.
  auto saved = std::async(std::launch::async, [&] {
    calling.set_value();
    return app.SaveFile("n.csv", "c");
  });
  calling.get_future().wait();
  // Without the wait the call would go on with no context at once.
  EXPECT_EQ(saved.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
      << "SaveFile went on before startup";
  // Startup lets the waiting call go on with this runtime's answer.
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
  // Shutdown leaves the context as startup set it.
  app.shutdown(runtime);
  EXPECT_EQ(app.ctx(), runtime);
}

TEST(AppBinding, OffersSaveFileAloneWithTwoTexts) {
  Written written;
  App app(Recorder(&written));
  app.startup(std::make_shared<FakeRuntime>(std::string("/p")));
  // The page sees App as main.App, with SaveFile as its only method taking exactly two texts; a
  // call through the binding reaches the same writer.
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
