// Address texts read strictly, the one way every check on an address reads them.
#pragma once

#include <string>
#include <string_view>

#include "gobject_ptr.h"
#include "result.h"

namespace shell {

// The address as GLib reads it with its escapes kept, or an error when it holds a NUL byte
// (which would cut the text short unseen), does not parse, or has a host that, once GLib has
// decoded its escapes, holds a character no host may hold: "%40" would become an "@" and the
// address would lead to another host than its text names.
Result<GUriPtr> ParseAddress(std::string_view text);

// The address written back as text, or an error when GLib cannot write it: a path that would
// start with "//" under no host, as dot segments may leave it, would read as a host.
Result<std::string> AddressText(GUri* uri);

}  // namespace shell
