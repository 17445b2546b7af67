#include "address.h"

#include <string>

namespace shell {

Result<GUriPtr> ParseAddress(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return Error{"holds a NUL byte"};
  const std::string owned(text);
  GUriPtr uri(g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return Error{"does not parse"};
  return uri;
}

}  // namespace shell
