#include "file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace shell {
namespace {

Error Failure(const char* step, const std::string& path, int code) {
  return Error{std::string(step) + " " + path + ": " + std::strerror(code)};
}

Error NotRegular(const std::string& path) { return Error{"open " + path + ": Not a regular file"}; }

// Closes on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // close() is where some file systems report a failed write-back.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

}  // namespace

Status WriteWholeFile(const std::string& path, std::string_view bytes) {
  // Only a regular file is written. A FIFO without a reader, or a device, is never opened for
  // writing: its open could wait for ever, and writing to it is no saved file.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return NotRegular(path);
  // O_NONBLOCK: whatever took the name's place since, or a file held under a lease, gives an
  // error here instead of a wait. The file is truncated only once it is known to be regular.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  if (fd.get() < 0) return Failure("open", path, errno);
  if (::fstat(fd.get(), &info) != 0) return Failure("stat", path, errno);
  if (!S_ISREG(info.st_mode)) return NotRegular(path);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return Failure("open", path, errno);
  }
  if (::ftruncate(fd.get(), 0) != 0) return Failure("truncate", path, errno);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Failure("write", path, errno);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (fd.Close() != 0 && errno != EINTR) return Failure("close", path, errno);
  return std::nullopt;
}

}  // namespace shell
