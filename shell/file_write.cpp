#include "file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shell {
namespace {

Error Failure(const char* step, const std::string& path, int code) {
  return Error{std::string(step) + " " + path + ": " + std::strerror(code)};
}

}  // namespace

Status WriteWholeFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Failure("open", path, errno);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      return Failure("write", path, code);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  // close() is where some file systems report a failed write-back.
  if (::close(fd) != 0 && errno != EINTR) return Failure("close", path, errno);
  return std::nullopt;
}

}  // namespace shell
