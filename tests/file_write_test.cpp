#include "shell/file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "temp_dir.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : saved_(::umask(mask)) {}
  ~UmaskScope() { ::umask(saved_); }

 private:
  mode_t saved_;
};

TEST(WriteWholeFile, NewFileIsOwnerOnlyWhateverTheUmask) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    TempDir dir;
    UmaskScope scope(mask);
    const std::string path = dir.File("export.csv");
    ASSERT_FALSE(shell::WriteWholeFile(path, "title,type\n\"a\",\"b\""));
    EXPECT_EQ(ModeOf(path), 0600u) << "umask " << std::oct << mask;
    EXPECT_EQ(ReadFile(path), "title,type\n\"a\",\"b\"");
  }
}

TEST(WriteWholeFile, ExistingFileKeepsItsModeAndIsTruncated) {
  TempDir dir;
  const std::string path = dir.File("existing.csv");
  std::ofstream(path) << std::string(4096, 'x');
  ::chmod(path.c_str(), 0640);
  const std::string content("short\0with nul", 14);
  ASSERT_FALSE(shell::WriteWholeFile(path, content));
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(ReadFile(path), content);
}

TEST(WriteWholeFile, EmptyContentGivesEmptyFile) {
  TempDir dir;
  ASSERT_FALSE(shell::WriteWholeFile(dir.File("empty"), ""));
  EXPECT_EQ(ReadFile(dir.File("empty")), "");
}

TEST(WriteWholeFile, UnwritablePathGivesErrorAndNoFile) {
  TempDir dir;
  const std::string missing_folder = dir.File("no/such/folder/x.csv");
  const auto missing = shell::WriteWholeFile(missing_folder, "data");
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->message.find(missing_folder), std::string::npos) << missing->message;
  EXPECT_FALSE(std::filesystem::exists(missing_folder));

  EXPECT_TRUE(shell::WriteWholeFile(dir.path(), "data")) << "a folder is not a file";
}

TEST(WriteWholeFile, ReplacesTheFileALinkPointsAt) {
  TempDir dir;
  const std::string target = dir.File("real.csv");
  std::ofstream(target) << "older and longer";
  ::chmod(target.c_str(), 0640);
  std::filesystem::create_symlink(target, dir.File("link.csv"));
  ASSERT_FALSE(shell::WriteWholeFile(dir.File("link.csv"), "new"));
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.csv")));

  // A link to nothing yet makes its target, owner-only.
  std::filesystem::create_symlink(dir.File("made.csv"), dir.File("dangling.csv"));
  ASSERT_FALSE(shell::WriteWholeFile(dir.File("dangling.csv"), "made"));
  EXPECT_EQ(ReadFile(dir.File("made.csv")), "made");
  EXPECT_EQ(ModeOf(dir.File("made.csv")), 0600u);
}

// Whatever is no regular file is refused at once: a FIFO nobody reads would otherwise hold the
// write, and with it the save and the program's end, for ever.
TEST(WriteWholeFile, RefusesAtOnceWhatIsNoRegularFile) {
  TempDir dir;
  const std::string fifo = dir.File("fifo.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, dir.File("link-to-fifo.csv"));
  std::filesystem::create_directory(dir.File("folder.csv"));
  std::filesystem::create_symlink("/dev/null", dir.File("link-to-device.csv"));
  for (const std::string& path : {fifo, dir.File("link-to-fifo.csv"), dir.File("folder.csv"),
                                  std::string("/dev/null"), dir.File("link-to-device.csv")}) {
    auto write = std::async(std::launch::async, [&] { return shell::WriteWholeFile(path, "x"); });
    // Generous for a busy machine: the refusal itself takes well under a millisecond.
    if (write.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << path << ": the write is still waiting";
      // A reader lets a write stuck in opening the FIFO go on, so the test can end.
      const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      write.wait();
      ::close(reader);
      continue;
    }
    const auto failed = write.get();
    EXPECT_TRUE(failed) << path << " was written";
    if (failed) {
      EXPECT_NE(failed->message.find(path), std::string::npos) << failed->message;
    }
  }
  // A reader waiting on the FIFO is no reason to write to it either.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(shell::WriteWholeFile(fifo, "x"));
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "something reached the FIFO";
  ::close(reader);
}

}  // namespace
