/*
 * Removes the engine's inspector-server variables from the process environment.
 */
#include "inspector.h"

#include <glib.h>

namespace shell {

void ClearInspectorServers() {
  for (const char* name : kInspectorServerVariables) g_unsetenv(name);
}

}  // namespace shell
