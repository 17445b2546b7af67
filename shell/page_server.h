// Serves the embedded page set to the web view under the page's private origin.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <string>

#include "result.h"

namespace shell {

// The resource folder that holds index.html, searched breadth-first from the bundle's top,
// e.g. "/frontend/dist". An error when the bundle has no index.html.
Result<std::string> FindPageRoot(GResource* bundle);

// Registers the page scheme on the context, as a secure one so Web Crypto is available.
// `bundle` must outlive the context's use of the scheme.
void ServePages(WebKitWebContext* context, GResource* bundle, std::string root);

}  // namespace shell
