// What travels over the bridge: the page posts one JSON text per call,
// {"call": "<package>.<type>.<method>", "args": [...]}, and gets one reply.
#pragma once

#include <jsc/jsc.h>

#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace shell {

// One argument as the JSON gave it: a text, or only the name of its JSON type.
struct BridgeArgument {
  bool is_text = false;
  std::string text;
  std::string type_name;  // "text", "number", "boolean", "null", "array" or "object"
};

struct BridgeCall {
  std::string target;
  std::vector<BridgeArgument> args;
};

// Reads a posted message with the engine's own JSON parser. `context` is any JSC context of
// the calling thread.
Result<BridgeCall> ParseBridgeMessage(JSCContext* context, std::string_view json);

// The texts of a call that must take exactly `count` text arguments, or the error the
// page's promise is rejected with.
Result<std::vector<std::string>> TextArguments(std::string_view method,
                                               const std::vector<BridgeArgument>& args,
                                               size_t count);

}  // namespace shell
