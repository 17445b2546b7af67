// The two scripts the shell puts into the page ahead of its own head content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The message channel the bridge posts to, and the script world it and its channel live in.
inline constexpr std::string_view kBridgeChannel = "diviv";
inline constexpr std::string_view kBridgeWorld = "diviv-bridge";

// First script, in the bridge's world: takes the page's calls, posts each with its sender's
// origin over the message channel and answers the sender.
std::string BridgeScript();

// Second script, in the page's world: builds window.host from the bound methods
// ("package.Type.Method", each part an identifier) and window.shell, whose calls go to the
// bridge and return promises, then reports readiness.
std::string RuntimeScript(const std::vector<std::string>& method_paths);

// True for a name that can stand in a method path unquoted.
bool IsIdentifier(std::string_view name);

}  // namespace shell
