// Address texts read strictly, the one way every check on an address reads them.
#pragma once

#include <string_view>

#include "gobject_ptr.h"
#include "result.h"

namespace shell {

// The address as GLib reads it with its escapes kept, or an error when it holds a NUL byte
// (which would cut the text short unseen) or does not parse.
Result<GUriPtr> ParseAddress(std::string_view text);

}  // namespace shell
