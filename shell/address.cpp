#include "address.h"

#include <glib.h>

namespace shell {
namespace {

// What a browser's URL parser refuses in a host once decoded: controls, space and the
// characters that delimit the other parts of an address. A colon belongs only to an IPv6
// literal, which GLib reads from brackets alone.
bool IsBadHost(const char* host) {
  const bool ip = g_hostname_is_ip_address(host);
  for (const char* p = host; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c == 0x7F) return true;
    if (c == ':' && ip) continue;
    if (std::string_view("#%/:<>?@[\\]^|").find(*p) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

Result<GUriPtr> ParseAddress(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return Error{"holds a NUL byte"};
  const std::string owned(text);
  GUriPtr uri(g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return Error{"does not parse"};
  const char* host = g_uri_get_host(uri.get());
  if (host && IsBadHost(host)) return Error{"host holds a character no host may hold"};
  return uri;
}

Result<std::string> AddressText(GUri* uri) {
  // GLib checks this only with a critical warning, and gives back nothing.
  if (!g_uri_get_host(uri) && std::string_view(g_uri_get_path(uri)).starts_with("//")) {
    return Error{"path would read as a host"};
  }
  const GCharPtr text(g_uri_to_string(uri));
  if (!text) return Error{"cannot be written as text"};
  return std::string(text.get());
}

}  // namespace shell
