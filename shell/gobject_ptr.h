// Owning handles for GLib-allocated objects, so references are dropped on every path.
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace shell {

// Holds one reference to a GObject (or any type released by g_object_unref).
template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller already owns (a "transfer full" return).
  explicit GObjectPtr(T* owned) : ptr_(owned) {}
  static GObjectPtr Ref(T* borrowed) {
    if (borrowed) g_object_ref(borrowed);
    return GObjectPtr(borrowed);
  }

  GObjectPtr(const GObjectPtr& other) : ptr_(other.ptr_) {
    if (ptr_) g_object_ref(ptr_);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~GObjectPtr() {
    if (ptr_) g_object_unref(ptr_);
  }

  T* get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

// A g_malloc'd string.
class GCharPtr {
 public:
  explicit GCharPtr(char* owned = nullptr) : ptr_(owned) {}
  GCharPtr(const GCharPtr&) = delete;
  GCharPtr& operator=(const GCharPtr&) = delete;
  GCharPtr(GCharPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ~GCharPtr() { g_free(ptr_); }

  const char* get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  char* ptr_;
};

// A parsed address.
struct GUriFree {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using GUriPtr = std::unique_ptr<GUri, GUriFree>;

}  // namespace shell
