/*
 * Parses addresses with ParseAddress and tests them against the page's scheme and host. The same
 * ownership check gates both IsPageOrigin and the mapping of request paths to resource paths. That
 * mapping decodes the path and refuses any path that could name something outside the root, or
 * more than one segment per escaped piece.
 */
#include "page_origin.h"

#include <glib.h>

#include "address.h"
#include "gobject_ptr.h"

namespace shell {
namespace {

// A refused address is not ours and names no origin.
GUriPtr ParseEncoded(std::string_view text) {
  auto parsed = ParseAddress(text);
  return parsed ? std::move(parsed).value() : nullptr;
}

bool IsOurs(GUri* uri) {
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  // The scheme is compared case-insensitively while the host must match exactly. Any explicit port
  // or user part makes the address foreign.
  return scheme && g_ascii_strcasecmp(scheme, kPageScheme.data()) == 0 && host &&
         host == kPageHost && g_uri_get_port(uri) == -1 && !g_uri_get_userinfo(uri);
}

}  // namespace

bool IsPageOrigin(std::string_view uri) {
  const GUriPtr parsed = ParseEncoded(uri);
  return parsed && IsOurs(parsed.get());
}

std::string OriginOf(std::string_view uri) {
  const GUriPtr parsed = ParseEncoded(uri);
  // An address that ParseAddress refuses, or one without a host, is logged as given.
  if (!parsed || !g_uri_get_host(parsed.get())) return std::string(uri);
  std::string origin = g_uri_get_scheme(parsed.get());
  origin += "://";
  origin += g_uri_get_host(parsed.get());
  if (g_uri_get_port(parsed.get()) != -1) {
    origin += ':' + std::to_string(g_uri_get_port(parsed.get()));
  }
  return origin;
}

std::optional<std::string> ResourcePathForUri(std::string_view root, std::string_view uri) {
  const GUriPtr parsed = ParseEncoded(uri);
  if (!parsed || !IsOurs(parsed.get())) return std::nullopt;
  const std::string_view raw = g_uri_get_path(parsed.get());
  if (raw.empty() || raw == "/") return std::string(root) + "/index.html";
  // An escaped "/" or NUL would let one segment pose as several.
  const GCharPtr decoded(g_uri_unescape_segment(raw.data(), raw.data() + raw.size(), "/"));
  if (!decoded) return std::nullopt;
  const std::string_view path = decoded.get();
  // The decoded path must start with '/' and must not end with one, so "/css/" is refused.
  if (path.front() != '/' || path.back() == '/') return std::nullopt;
  // Walks each segment between slashes. E.g. "/a/../b" is refused at "..", while "/js/app.js"
  // passes and becomes root followed by "/js/app.js".
  for (size_t start = 1; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    start = end + 1;
  }
  return std::string(root) + std::string(path);
}

}  // namespace shell
