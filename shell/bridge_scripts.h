// The two scripts the shell puts into the page ahead of its own head content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The message channel the scripts post to.
inline constexpr std::string_view kBridgeChannel = "diviv";

// First script: the transport, a promise-returning call over the message channel.
std::string BridgeScript();

// Second script: builds window.host from the bound methods ("package.Type.Method", each part
// an identifier) and window.shell, then reports readiness.
std::string RuntimeScript(const std::vector<std::string>& method_paths);

// True for a name that can stand in a method path unquoted.
bool IsIdentifier(std::string_view name);

}  // namespace shell
