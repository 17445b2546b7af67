// Host objects whose capitalised methods the page may call through the bridge.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "result.h"

namespace shell {

struct BoundMethod {
  std::string name;  // as the page calls it, e.g. "SaveFile"
  size_t text_args;  // the call must bring exactly this many texts
  // Runs on a worker thread of its own for each call.
  std::function<Result<std::string>(const std::vector<std::string>& args)> call;
};

// Reached from the page as window.host.<package>.<type>.<method>.
struct BoundObject {
  std::string package;
  std::string type;
  std::vector<BoundMethod> methods;
};

}  // namespace shell
