/*
 * Gathers tasks from any thread under a mutex and runs them on the main loop in batches from one
 * idle source. After Close, pending and later tasks are called with false instead.
 */
#include "main_queue.h"

#include <utility>

namespace shell {

MainQueue::~MainQueue() {
  if (source_) g_source_remove(source_);
}

void MainQueue::Post(Task task) {
  {
    std::lock_guard guard(lock_);
    if (!closed_) {
      tasks_.push_back(std::move(task));
      // At most one idle source is pending at a time. Drain clears source_ under the lock, so the
      // next Post adds a new one.
      if (!source_) source_ = g_idle_add_full(G_PRIORITY_DEFAULT, &MainQueue::Drain, this, nullptr);
      return;
    }
  }
  task(false);
}

gboolean MainQueue::Drain(gpointer data) {
  auto* self = static_cast<MainQueue*>(data);
  // Keeps the queue alive while its tasks run, whoever else lets go of it.
  const auto keep = self->shared_from_this();
  std::deque<Task> tasks;
  {
    std::lock_guard guard(self->lock_);
    tasks.swap(self->tasks_);
    self->source_ = 0;
  }
  for (auto& task : tasks) task(true);
  return G_SOURCE_REMOVE;
}

void MainQueue::Close() {
  std::deque<Task> tasks;
  {
    std::lock_guard guard(lock_);
    closed_ = true;
    tasks.swap(tasks_);
    if (source_) g_source_remove(std::exchange(source_, 0));
  }
  for (auto& task : tasks) task(false);
}

}  // namespace shell
