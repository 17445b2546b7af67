#include "log.h"

#include <cstdio>
#include <mutex>

namespace shell {
namespace {

std::mutex& DiagnosticLock() {
  // Never destroyed: detached link workers may still log while the process exits.
  static std::mutex* lock = new std::mutex;
  return *lock;
}

}  // namespace

void PrintDiagnostic(std::string_view prefix, std::string_view message) {
  std::lock_guard guard(DiagnosticLock());
  std::fwrite(prefix.data(), 1, prefix.size(), stderr);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void LogError(std::string_view message) { PrintDiagnostic("ERR | ", message); }

}  // namespace shell
