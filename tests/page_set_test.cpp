#include <gtest/gtest.h>

#include "shell/page_server.h"

extern "C" {
#include "test_bridge_pages.h"
#include "test_noindex_pages.h"
}

namespace {

TEST(FindPageRoot, IsTheFolderHoldingIndexHtml) {
  diviv_test_bridge_register_resource();
  const auto root = shell::FindPageRoot(diviv_test_bridge_get_resource());
  ASSERT_TRUE(root.ok()) << root.error().message;
  EXPECT_EQ(root.value(), "/probe/bridge");
}

TEST(FindPageRoot, FailsWithoutIndexHtml) {
  diviv_test_noindex_register_resource();
  EXPECT_FALSE(shell::FindPageRoot(diviv_test_noindex_get_resource()).ok());
}

}  // namespace
