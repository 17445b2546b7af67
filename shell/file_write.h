// The whole-file write of a saved export.
#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace shell {

// Writes `bytes` to `path` in one go. A new file is created readable and writable by its
// owner only (mode 0600, further limited by the umask) since an export holds secrets in
// clear; an existing file is truncated and keeps its mode. Only a regular file is written,
// also through a symbolic link: a FIFO, a device or a folder gives an error at once.
Status WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace shell
