// Content types of the served page files.
#pragma once

#include <string_view>

namespace shell {

// The type for a file path, chosen by its extension alone (case-insensitive). Files of any
// other extension are served as opaque bytes.
std::string_view MimeTypeForPath(std::string_view path);

}  // namespace shell
