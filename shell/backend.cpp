/*
 * Sets GDK_BACKEND to x11 unless the user chose a backend or the session names another type; an
 * empty value counts as unset.
 */
#include "backend.h"

#include <glib.h>

#include <string_view>

namespace shell {

bool ShouldForceX11(const char* gdk_backend, const char* session_type) {
  if (gdk_backend && *gdk_backend) return false;
  const std::string_view session = session_type ? session_type : "";
  return session.empty() || session == "unspecified" || session == "x11";
}

void ApplyBackendRule() {
  if (ShouldForceX11(g_getenv("GDK_BACKEND"), g_getenv("XDG_SESSION_TYPE"))) {
    g_setenv("GDK_BACKEND", "x11", TRUE);
  }
}

}  // namespace shell
