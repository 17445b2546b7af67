// The engine's remote inspector, which the shell never lets it serve.
#pragma once

#include <array>

namespace shell {

// The variables with which the engine opens its remote inspector on a local address: any
// process that reaches it, another user's included, could then script the open vault.
inline constexpr std::array<const char*, 2> kInspectorServerVariables = {
    "WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER"};

// Takes those variables out of the process environment, so neither the engine nor the
// processes it starts see them. Call before the toolkit starts, while no other thread runs.
void ClearInspectorServers();

}  // namespace shell
