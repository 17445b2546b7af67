#include "bridge_scripts.h"

#include <cctype>

namespace shell {
namespace {

constexpr std::string_view kBridge = R"js((() => {
  'use strict';
  // Runs in the shell's own script world of the top frame alone, so no script of the page or
  // of a frame in it reaches the message channel. Calls come in as window messages; each goes
  // on with the origin the engine gives its sender, and the host hears only the page's own.
  const channel = window.webkit.messageHandlers.diviv;
  const post = channel.postMessage.bind(channel);
  // Arguments travel as one JSON text. A lone surrogate has no UTF-8 form and would cut the
  // host's copy of a text short: it travels as U+FFFD instead.
  const wellFormed = (value) => (typeof value === 'string' ? value.toWellFormed() : value);
  window.addEventListener('message', (event) => {
    const request = event.data;
    if (request === null || typeof request !== 'object' || request.divivBridge !== 'call') return;
    const { source, origin } = event;
    // '/': only a window of this page's own origin gets the answer.
    const answer = (reply) => {
      try {
        source?.postMessage({ divivBridge: 'reply', id: request.id, ...reply }, '/');
      } catch {}
    };
    let message = '';
    try {
      const { call, args } = request;
      message = JSON.stringify({ call, args: Array.isArray(args) ? args.map(wellFormed) : args });
    } catch {}
    post({ origin, message }).then(
      (value) => answer({ value }),
      (error) => answer({ error: error && error.message ? error.message : String(error) }),
    );
  });
})();
)js";

constexpr std::string_view kRuntimeHead = R"js((() => {
  'use strict';
  // A call is a window message to the bridge; its answer comes back to this window the same
  // way, matched by number. Answers from any other window are not taken.
  const waiting = new Map();
  let last = 0;
  window.addEventListener('message', (event) => {
    const reply = event.data;
    if (event.source !== window || reply === null || typeof reply !== 'object') return;
    const call = reply.divivBridge === 'reply' && waiting.get(reply.id);
    if (!call) return;
    waiting.delete(reply.id);
    if ('error' in reply) call.reject(new Error(reply.error));
    else call.resolve(reply.value);
  });
  const invoke = (call, args) =>
    new Promise((resolve, reject) => {
      const id = ++last;
      waiting.set(id, { resolve, reject });
      try {
        window.postMessage({ divivBridge: 'call', id, call, args }, '/');
      } catch (error) {
        waiting.delete(id);
        reject(new Error(error && error.message ? error.message : String(error)));
      }
    });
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
