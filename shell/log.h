// Diagnostic lines on standard error. Every writer takes the one lock, so lines from the
// main loop and from worker threads never interleave.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// Writes the pieces, then a line end, as one unit under the shared lock.
void PrintDiagnostic(std::string_view prefix, std::string_view message);

// The shell's own error lines: "ERR | " and the message.
void LogError(std::string_view message);

// A text from outside made safe for one log line: control characters, line and paragraph
// separators, format characters (the direction controls among them) and bytes that are no
// UTF-8 are written as escapes, so the text can neither split nor reorder the line.
std::string EscapeForLog(std::string_view text);

}  // namespace shell
