#include "shell/main_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(MainQueue, RunsPostedTasksOnTheMainLoopInOrder) {
  auto queue = shell::MainQueue::Create();
  std::vector<int> ran;
  std::vector<bool> on_main;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      queue->Post([&, i](bool run) {
        EXPECT_TRUE(run);
        ran.push_back(i);
        on_main.push_back(queue->OnMainThread());
        if (i == 99) g_main_loop_quit(loop);
      });
    }
  });
  g_main_loop_run(loop);
  worker.join();
  g_main_loop_unref(loop);
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_EQ(on_main, std::vector<bool>(100, true));
  queue->Close();
}

TEST(MainQueue, CloseCancelsPendingAndLaterTasks) {
  auto queue = shell::MainQueue::Create();
  std::vector<bool> outcomes;
  queue->Post([&](bool run) { outcomes.push_back(run); });
  queue->Close();
  std::thread([&] { queue->Post([&](bool run) { outcomes.push_back(run); }); }).join();
  EXPECT_EQ(outcomes, (std::vector<bool>{false, false}));
  // Nothing is left for the main loop to run.
  EXPECT_FALSE(g_main_context_iteration(nullptr, FALSE));
}

}  // namespace
