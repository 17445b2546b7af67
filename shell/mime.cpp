/*
 * Picks a content type from the lowercased text after the last dot of the path's final segment,
 * matched against four known extensions.
 */
#include "mime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace shell {

std::string_view MimeTypeForPath(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
  }};
  const auto slash = path.rfind('/');
  // Only the final segment counts, so a dot in a folder name is ignored: "/v1.2/readme" has no
  // extension and gets opaque bytes.
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    // E.g. "App.JS" gives ".js" and so the JavaScript type.
    std::string ext(name.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [known, type] : kTypes) {
      if (ext == known) return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace shell
