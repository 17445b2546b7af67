#include "shell/file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
