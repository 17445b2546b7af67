// Work that worker threads hand to the main loop, run there in the order it was queued.
#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace shell {

class MainQueue : public std::enable_shared_from_this<MainQueue> {
 public:
  // Called once: with true on the main loop, or with false when the queue was closed before
  // the task could run (then on the closing thread or on the poster's own thread).
  using Task = std::function<void(bool run)>;

  static std::shared_ptr<MainQueue> Create() { return std::shared_ptr<MainQueue>(new MainQueue); }
  ~MainQueue();

  // Any thread.
  void Post(Task task);

  // Main thread, once the loop has ended: cancels what is pending and refuses new tasks.
  void Close();

  // True on the thread that created the queue, the toolkit's thread.
  bool OnMainThread() const { return std::this_thread::get_id() == main_thread_; }

 private:
  MainQueue() = default;
  static gboolean Drain(gpointer self);

  std::mutex lock_;
  std::deque<Task> tasks_;
  guint source_ = 0;
  bool closed_ = false;
  const std::thread::id main_thread_ = std::this_thread::get_id();
};

}  // namespace shell
