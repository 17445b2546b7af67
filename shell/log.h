// Diagnostic lines on standard error. Every writer takes the one lock, so lines from the
// main loop and from worker threads never interleave.
#pragma once

#include <mutex>
#include <string_view>

namespace shell {

// The lock that every diagnostic print of the process shares.
std::mutex& DiagnosticLock();

// Writes the pieces, then a line end, as one unit under DiagnosticLock().
void PrintDiagnostic(std::string_view prefix, std::string_view message);

// The shell's own error lines: "ERR | " and the message.
void LogError(std::string_view message);

}  // namespace shell
