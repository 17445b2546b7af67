// Which display backend the toolkit starts with.
#pragma once

namespace shell {

// True when GDK_BACKEND must be set to "x11": the user chose no backend and the session is
// not known to be something other than X11. Arguments are the variables' values or null.
bool ShouldForceX11(const char* gdk_backend, const char* session_type);

// Applies the rule above to the process environment; call before the toolkit starts.
void ApplyBackendRule();

}  // namespace shell
