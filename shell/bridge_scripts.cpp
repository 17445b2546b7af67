#include "bridge_scripts.h"

#include <cctype>

namespace shell {
namespace {

constexpr std::string_view kBridge = R"js((() => {
  'use strict';
  const channel = window.webkit.messageHandlers.diviv;
  const post = channel.postMessage.bind(channel);
  // Arguments travel as one JSON text; the host's error text becomes the rejection message.
  // A lone surrogate has no UTF-8 form and would cut the host's copy of a text short: it
  // travels as U+FFFD instead.
  const wellFormed = (value) => (typeof value === 'string' ? value.toWellFormed() : value);
  const invoke = async (call, args) => {
    const message = JSON.stringify({ call, args: args.map(wellFormed) });
    try {
      return await post(message);
    } catch (error) {
      throw new Error(error && error.message ? error.message : String(error));
    }
  };
  Object.defineProperty(window, '__divivInvoke', { value: invoke });
})();
)js";

constexpr std::string_view kRuntimeHead = R"js((() => {
  'use strict';
  const invoke = window.__divivInvoke;
  const methods = )js";

constexpr std::string_view kRuntimeTail = R"js(;
  const host = {};
  for (const path of methods) {
    const [pkg, type, name] = path.split('.');
    const group = (host[pkg] ??= {});
    const object = (group[type] ??= {});
    object[name] = (...args) => invoke(path, args);
  }
  const freeze = (object) => {
    Object.values(object).forEach((v) => typeof v === 'object' && freeze(v));
    return Object.freeze(object);
  };
  Object.defineProperty(window, 'host', { value: freeze(host), enumerable: true });
  const shell = {
    openURL(url) {
      invoke('shell.openURL', [String(url)]).catch(() => {});
    },
  };
  Object.defineProperty(window, 'shell', { value: Object.freeze(shell), enumerable: true });
  invoke('shell.ready', []).catch(() => {});
})();
)js";

}  // namespace

std::string BridgeScript() { return std::string(kBridge); }

std::string RuntimeScript(const std::vector<std::string>& method_paths) {
  std::string list = "[";
  for (const auto& path : method_paths) {
    if (list.size() > 1) list += ", ";
    list += '"' + path + '"';  // identifiers and dots only, nothing to escape
  }
  list += "]";
  return std::string(kRuntimeHead) + list + std::string(kRuntimeTail);
}

bool IsIdentifier(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
  for (const unsigned char c : name) {
    if (!std::isalnum(c) && c != '_') return false;
  }
  return true;
}

}  // namespace shell
