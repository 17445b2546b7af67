// Diagnostic lines on standard error. Every writer takes the one lock, so lines from the
// main loop and from worker threads never interleave.
#pragma once

#include <string_view>

namespace shell {

// Writes the pieces, then a line end, as one unit under the shared lock.
void PrintDiagnostic(std::string_view prefix, std::string_view message);

// The shell's own error lines: "ERR | " and the message.
void LogError(std::string_view message);

}  // namespace shell
