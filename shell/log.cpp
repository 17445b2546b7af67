/*
 * Sends every diagnostic line through one process-wide mutex, and turns text from outside into a
 * single escaped line before it is logged.
 */
#include "log.h"

#include <glib.h>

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
  // Flushing while the lock is held makes the prefix, the message and the newline reach standard
  // error together.
  std::lock_guard guard(DiagnosticLock());
  std::fwrite(prefix.data(), 1, prefix.size(), stderr);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void LogError(std::string_view message) { PrintDiagnostic("ERR | ", message); }

std::string EscapeForLog(std::string_view text) {
  std::string out;
  char escaped[16];
  const char* p = text.data();
  const char* const end = text.data() + text.size();
  while (p < end) {
    // g_utf8_get_char_validated gives -1 for an invalid sequence and -2 for one cut off at the
    // end. Either way only the first byte is escaped and decoding resumes at the next byte, so a
    // lone 0xFF becomes \xFF.
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      g_snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(*p));
      out += escaped;
      ++p;
      continue;
    }
    const char* next = g_utf8_next_char(p);
    switch (g_unichar_type(c)) {
      case G_UNICODE_CONTROL:
      case G_UNICODE_FORMAT:
      case G_UNICODE_LINE_SEPARATOR:
      case G_UNICODE_PARAGRAPH_SEPARATOR:
        g_snprintf(escaped, sizeof escaped, c < 0x80 ? "\\x%02X" : "\\u%04X", c);
        out += escaped;
        break;
      default:
        out.append(p, next);
    }
    p = next;
  }
  return out;
}

}  // namespace shell
