/*
 * Connects page calls to bound host methods. Install checks every method path, registers a message
 * handler that can reply in the shell's own script world, and adds the bridge and runtime scripts.
 * OnMessage passes each posted envelope to Handle, which checks its origin, parses the call and
 * answers shell targets at once. A bound method runs on a detached worker whose result is posted
 * back through the MainQueue, where the reply is sent and released. The Calls counter, shared with
 * each worker, lets WaitForCalls block until every worker has posted its result.
 */
#include "bridge.h"

#include <cctype>
#include <thread>

#include "bridge_protocol.h"
#include "bridge_scripts.h"
#include "gobject_ptr.h"
#include "links.h"
#include "log.h"
#include "page_origin.h"

namespace shell {
namespace {

// The page's promise is rejected with the error's text.
void ReplyError(WebKitScriptMessageReply* reply, const Error& error) {
  webkit_script_message_reply_return_error_message(reply, error.message.c_str());
}

// The reply to one page call. WebKit objects are only touched, and let go of, on the main
// thread; a reply that can no longer be delivered there is left to the process's end.
struct PendingReply {
  // Both are references taken by Take and dropped by Release.
  WebKitScriptMessageReply* reply;
  JSCContext* js;

  static PendingReply Take(WebKitScriptMessageReply* reply, JSCContext* js) {
    return {webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(js))};
  }
  // An error rejects the promise; a text goes through GBytes with its length, so a NUL inside it
  // is kept.
  void Send(const Result<std::string>& result) const {
    if (!result) return ReplyError(reply, result.error());
    const auto& text = result.value();
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    GObjectPtr<JSCValue> value(jsc_value_new_string_from_bytes(js, bytes));
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply, value.get());
  }
  void Release() const {
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  }
};

// Calls answered on the main thread resolve with null.
void ReplyNow(WebKitScriptMessageReply* reply, JSCContext* js, const Status& failed) {
  if (failed) return ReplyError(reply, *failed);
  GObjectPtr<JSCValue> value(jsc_value_new_null(js));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace

Bridge::Bridge(WebKitUserContentManager* content, std::shared_ptr<MainQueue> queue)
    : content_(content), queue_(std::move(queue)) {}

std::unique_ptr<Bridge> Bridge::Install(WebKitUserContentManager* content,
                                        const std::vector<BoundObject>& objects,
                                        std::shared_ptr<MainQueue> queue) {
  std::unique_ptr<Bridge> bridge(new Bridge(content, std::move(queue)));
  std::vector<std::string> paths;
  for (const auto& object : objects) {
    for (const auto& method : object.methods) {
      // For the app this gives "main.App.SaveFile", the same text the runtime script sends back as
      // the call's target.
      const std::string path = object.package + "." + object.type + "." + method.name;
      if (!IsIdentifier(object.package) || !IsIdentifier(object.type) ||
          !IsIdentifier(method.name) || !std::isupper(static_cast<unsigned char>(method.name[0]))) {
        LogError("Cannot bind " + path);
        return nullptr;
      }
      // A path bound twice refuses the whole install instead of keeping either method.
      if (!bridge->methods_.emplace(path, method).second) {
        LogError("Bound twice: " + path);
        return nullptr;
      }
      paths.push_back(path);
    }
  }
  // The engine does not tell which frame posted a message: the channel lives in a world of
  // the shell's own, where only the bridge script of the top frame runs.
  const std::string channel(kBridgeChannel);
  const std::string world(kBridgeWorld);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          content, channel.c_str(), world.c_str())) {
    LogError("Cannot register the bridge's message handler");
    return nullptr;
  }
  // The raw Bridge pointer is the signal's data, which is why the destructor disconnects the
  // handler.
  bridge->handler_ =
      g_signal_connect(content, ("script-message-with-reply-received::" + channel).c_str(),
                       G_CALLBACK(&Bridge::OnMessage), bridge.get());
  // The bridge in the shell's world, then the runtime in the page's.
  const auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  const auto start = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  const std::string bridge_source = BridgeScript(), runtime_source = RuntimeScript(paths);
  for (WebKitUserScript* script :
       {webkit_user_script_new_for_world(bridge_source.c_str(), frames, start, world.c_str(),
                                         nullptr, nullptr),
        webkit_user_script_new(runtime_source.c_str(), frames, start, nullptr, nullptr)}) {
    // The manager takes its own reference, so the local one is dropped right away.
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  return bridge;
}

Bridge::~Bridge() {
  if (handler_) g_signal_handler_disconnect(content_, handler_);
}

gboolean Bridge::OnMessage(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<Bridge*>(self)->Handle(value, reply);
  // TRUE tells WebKit the reply is handled here, whether it is sent now or later from a worker.
  return TRUE;
}

void Bridge::Handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  JSCContext* js = jsc_value_get_context(value);
  const auto envelope = ReadBridgeEnvelope(value);
  if (!envelope) return ReplyNow(reply, js, envelope.error());
  const std::string& origin = envelope.value().origin;
  // The origin comes from the page's side, so it is escaped before it is logged.
  if (!IsPageOrigin(origin)) {
    LogError("Blocked request from unauthorized origin: " + EscapeForLog(OriginOf(origin)));
    return ReplyNow(reply, js, Error{"Blocked request from unauthorized origin"});
  }
  auto call = ParseBridgeMessage(js, envelope.value().json);
  if (!call) return ReplyNow(reply, js, call.error());
  const std::string& target = call.value().target;

  // shell.ready only confirms that the bridge answers.
  if (target == "shell.ready") return ReplyNow(reply, js, std::nullopt);
  if (target == "shell.openURL") {
    auto args = TextArguments("openURL", call.value().args, 1);
    if (!args) return ReplyNow(reply, js, args.error());
    // Fire and forget: nothing of the shell is touched, so nothing waits for it.
    std::thread(OpenLink, std::move(args).value().front()).detach();
    return ReplyNow(reply, js, std::nullopt);
  }
  const auto method = methods_.find(target);
  if (method == methods_.end()) return ReplyNow(reply, js, Error{"Unknown method " + target});
  // Argument count and text-only types are checked before any worker starts.
  auto args = TextArguments(method->second.name, call.value().args, method->second.text_args);
  if (!args) return ReplyNow(reply, js, args.error());
  RunMethod(method->second, std::move(args).value(), reply, js);
}

void Bridge::RunMethod(const BoundMethod& method, std::vector<std::string> args,
                       WebKitScriptMessageReply* reply, JSCContext* js) {
  {
    std::lock_guard guard(calls_->lock);
    // Counted before the thread exists, so WaitForCalls cannot see zero between dispatch and
    // start.
    ++calls_->running;
  }
  // The worker copies the callable, owns its arguments and reply references, and holds shared
  // pointers rather than the Bridge, so it may outlive it.
  std::thread([call = method.call, args = std::move(args), pending = PendingReply::Take(reply, js),
               queue = queue_, calls = calls_]() mutable {
    auto result = call(args);
    // When the queue drops the task (run false), nothing is sent, and the reply is let go only if
    // this runs on the main thread.
    queue->Post([pending, result = std::move(result), on = queue.get()](bool run) {
      if (run) pending.Send(result);
      if (run || on->OnMainThread()) pending.Release();
    });
    // Decremented only after the result is posted, so a waiter that wakes knows every reply is
    // queued.
    std::lock_guard guard(calls->lock);
    if (--calls->running == 0) calls->idle.notify_all();
  }).detach();
}

void Bridge::WaitForCalls() {
  std::unique_lock guard(calls_->lock);
  calls_->idle.wait(guard, [this] { return calls_->running == 0; });
}

}  // namespace shell
