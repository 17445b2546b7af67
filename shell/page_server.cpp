/*
 * Serves files from a GResource bundle for the page scheme. FindPageRoot finds the folder that
 * holds index.html, and ServePages registers HandleRequest with a heap PageSet that the context
 * frees through the destroy callback. Each request maps its address through ResourcePathForUri and
 * looks the bytes up in the bundle. It is answered with a memory stream and a content type taken
 * from the path's extension, or with a not-found error.
 */
#include "page_server.h"

#include <deque>

#include "gobject_ptr.h"
#include "mime.h"
#include "page_origin.h"

namespace shell {
namespace {

struct PageSet {
  GResource* bundle;
  std::string root;
};

void Fail(WebKitURISchemeRequest* request, const char* why) {
  GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s: %s", why,
                              webkit_uri_scheme_request_get_uri(request));
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void HandleRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto* pages = static_cast<const PageSet*>(data);
  const auto path = ResourcePathForUri(pages->root, webkit_uri_scheme_request_get_uri(request));
  // Every failure still finishes the request, with G_IO_ERROR_NOT_FOUND and the requested address
  // in the message.
  if (!path) return Fail(request, "Not a page address");
  GBytes* bytes =
      g_resource_lookup_data(pages->bundle, path->c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) return Fail(request, "No such page file");
  const gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // The memory stream keeps its own reference to the bytes, so this one is dropped at once.
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_content_type(response.get(),
                                              std::string(MimeTypeForPath(*path)).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

Result<std::string> FindPageRoot(GResource* bundle) {
  std::deque<std::string> folders{"/"};
  while (!folders.empty()) {
    const std::string folder = std::move(folders.front());
    folders.pop_front();
    char** children = g_resource_enumerate_children(bundle, folder.c_str(),
                                                    G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (!children) continue;
    bool found = false;
    for (char** child = children; *child; ++child) {
      const std::string_view name = *child;
      if (name == "index.html") found = true;
      // Child folder names end in '/', so folder + name forms the next folder to search, e.g. "/"
      // + "frontend/".
      if (name.ends_with('/')) folders.push_back(folder + std::string(name));
    }
    g_strfreev(children);
    // The trailing slash is dropped, so "/frontend/dist/" gives "/frontend/dist". The top folder
    // gives an empty root, so resource paths then start directly with "/".
    if (found) return folder == "/" ? std::string() : folder.substr(0, folder.size() - 1);
  }
  return Error{"The embedded page set holds no index.html"};
}

void ServePages(WebKitWebContext* context, GResource* bundle, std::string root) {
  const std::string scheme(kPageScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), HandleRequest,
                                         new PageSet{bundle, std::move(root)},
                                         [](gpointer data) { delete static_cast<PageSet*>(data); });
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), scheme.c_str());
}

}  // namespace shell
