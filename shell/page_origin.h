// The page's private origin, diviv://app/, and the checks made against it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kPageScheme = "diviv";
inline constexpr std::string_view kPageHost = "app";
inline constexpr std::string_view kPageStartUri = "diviv://app/";

// True when the address belongs to the page's own origin (scheme, host and no port).
bool IsPageOrigin(std::string_view uri);

// The origin part of an address ("scheme://host[:port]"), or the address itself when it has
// none, for log lines.
std::string OriginOf(std::string_view uri);

// Maps a request address of the page's origin to the resource path under `root`, or nothing
// when the address is not ours or its path cannot name a page file. "/" names index.html.
std::optional<std::string> ResourcePathForUri(std::string_view root, std::string_view uri);

}  // namespace shell
