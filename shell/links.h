// Opening web links in the user's browser.
#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace shell {

// The normalised form of an address that may be handed to the desktop's browser command, or
// an error when the address is refused.
Result<std::string> NormaliseLink(std::string_view address);

// Validates the address and runs the first desktop browser command found on PATH with it as
// the only argument, waiting for the command to end. Blocking; failures are only logged.
void OpenLink(const std::string& address);

}  // namespace shell
