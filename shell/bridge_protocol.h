// What travels over the bridge: the bridge script posts one envelope per call, the sender's
// origin and the JSON text {"call": "<package>.<type>.<method>", "args": [...]}, and gets one
// reply.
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

struct BridgeEnvelope {
  std::string origin;
  std::string json;
};

// Reads what the bridge script posted: {origin, message}, both texts.
Result<BridgeEnvelope> ReadBridgeEnvelope(JSCValue* posted);

// Reads a call's JSON text with the engine's own JSON parser. `context` is any JSC context of
// the calling thread. Every text is read whole or the message is refused: no part of one is
// taken for all of it.
Result<BridgeCall> ParseBridgeMessage(JSCContext* context, std::string_view json);

// The texts of a call that must take exactly `count` text arguments, or the error the
// page's promise is rejected with.
Result<std::vector<std::string>> TextArguments(std::string_view method,
                                               const std::vector<BridgeArgument>& args,
                                               size_t count);

}  // namespace shell
