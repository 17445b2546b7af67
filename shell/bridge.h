// The page's way to the host: two scripts put into the page at document start, and the
// handler of the messages they post.
#pragma once

#include <webkit2/webkit2.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "bound_object.h"
#include "main_queue.h"

namespace shell {

class Bridge {
 public:
  // Installs the scripts and the message handler on `content`; a call is heard only when its
  // sender is of the page's own origin. Null when a bound name is unusable or the handler
  // cannot be registered.
  static std::unique_ptr<Bridge> Install(WebKitUserContentManager* content,
                                         const std::vector<BoundObject>& objects,
                                         std::shared_ptr<MainQueue> queue);
  ~Bridge();

  // Waits until every bound-method worker has finished. Link openings are not waited for:
  // they may wait on a browser for as long as it runs.
  void WaitForCalls();

 private:
  struct Calls {
    std::mutex lock;
    std::condition_variable idle;
    int running = 0;
  };

  Bridge(WebKitUserContentManager* content, std::shared_ptr<MainQueue> queue);
  static gboolean OnMessage(WebKitUserContentManager*, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);
  void Handle(JSCValue* value, WebKitScriptMessageReply* reply);
  void RunMethod(const BoundMethod& method, std::vector<std::string> args,
                 WebKitScriptMessageReply* reply, JSCContext* js);

  WebKitUserContentManager* content_;
  std::shared_ptr<MainQueue> queue_;
  std::map<std::string, BoundMethod, std::less<>> methods_;
  std::shared_ptr<Calls> calls_ = std::make_shared<Calls>();
  gulong handler_ = 0;
};

}  // namespace shell
