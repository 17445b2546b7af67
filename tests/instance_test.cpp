#include "shell/instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "temp_dir.h"

namespace {

TEST(LockFile, OneHolderAtATimeUntilItLetsGo) {
  TempDir dir;
  const std::string path = dir.File("instance.lock");
  const auto first = shell::LockFile(path);
  ASSERT_GE(first.fd, 0);
  EXPECT_FALSE(first.held_elsewhere);

  const auto second = shell::LockFile(path);
  EXPECT_EQ(second.fd, -1);
  EXPECT_TRUE(second.held_elsewhere);

  close(first.fd);
  const auto third = shell::LockFile(path);
  EXPECT_GE(third.fd, 0);
  EXPECT_FALSE(third.held_elsewhere);
  close(third.fd);
}

TEST(LockFile, AFolderThatIsMissingIsNoHolder) {
  TempDir dir;
  const auto lock = shell::LockFile(dir.File("missing/instance.lock"));
  EXPECT_EQ(lock.fd, -1);
  EXPECT_FALSE(lock.held_elsewhere) << "an unusable lock must not stop the program";
}

}  // namespace
