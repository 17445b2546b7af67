#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "shell/backend.h"
#include "shell/inspector.h"
#include "shell/mime.h"
#include "shell/page_origin.h"

namespace {

TEST(MimeTypeForPath, ByExtension) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/frontend/dist/index.html", "text/html; charset=utf-8"},
      {"/a/assets/index.js", "text/javascript; charset=utf-8"},
      {"/a/assets/index.css", "text/css; charset=utf-8"},
      {"/a/logo.png", "image/png"},
      {"/a/LOGO.PNG", "image/png"},
      {"/a/font.woff2", "application/octet-stream"},
      {"/a/no-extension", "application/octet-stream"},
      {"/a.dir/file", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::MimeTypeForPath(c.path), c.type) << c.path;
}

TEST(ResourcePathForUri, MapsPageAddressesUnderTheRoot) {
  const struct {
    const char* uri;
    const char* path;  // null: refused
  } cases[] = {
      {"diviv://app/", "/frontend/dist/index.html"},
      {"diviv://app", "/frontend/dist/index.html"},
      {"diviv://app/assets/index.js", "/frontend/dist/assets/index.js"},
      {"diviv://app/logo.png?v=2#top", "/frontend/dist/logo.png"},
      {"diviv://app/a%20b.png", "/frontend/dist/a b.png"},
      // Dot segments are resolved as a browser would, never above the root.
      {"diviv://app/../secret", "/frontend/dist/secret"},
      {"diviv://app/assets/%2E%2E/%2e%2e/x", "/frontend/dist/x"},
      {"diviv://app/assets%2Findex.js", nullptr},
      {"diviv://app/a%00b", nullptr},
      {"diviv://app/assets/", nullptr},
      {"diviv://app//index.html", nullptr},
      {"diviv://other/index.html", nullptr},
      {"diviv://app:8080/index.html", nullptr},
      {"https://app/index.html", nullptr},
  };
  for (const auto& c : cases) {
    const auto path = shell::ResourcePathForUri("/frontend/dist", c.uri);
    if (c.path) {
      ASSERT_TRUE(path.has_value()) << c.uri;
      EXPECT_EQ(*path, c.path) << c.uri;
    } else {
      EXPECT_FALSE(path.has_value()) << c.uri << " -> " << path.value_or("");
    }
  }
}

TEST(IsPageOrigin, AcceptsOnlyThePagesOwnOrigin) {
  for (const char* uri : {"diviv://app/", "diviv://app/index.html?x#y", "DIVIV://app/"}) {
    EXPECT_TRUE(shell::IsPageOrigin(uri)) << uri;
  }
  for (const char* uri :
       {"", "about:blank", "https://app/", "diviv://evil/", "diviv://app.evil/", "diviv://app:1/",
        "diviv://user@app/", "https://example.com/", "file:///index.html", "data:text/html,x"}) {
    EXPECT_FALSE(shell::IsPageOrigin(uri)) << uri;
  }
}

TEST(OriginOf, NamesSchemeHostAndPort) {
  EXPECT_EQ(shell::OriginOf("https://evil.example:8443/path?q"), "https://evil.example:8443");
  EXPECT_EQ(shell::OriginOf("about:blank"), "about:blank");
}

TEST(ShouldForceX11, BackendRule) {
  const struct {
    const char* gdk_backend;
    const char* session_type;
    bool force;
  } cases[] = {
      {nullptr, nullptr, true},       {"", nullptr, true},       {nullptr, "", true},
      {nullptr, "unspecified", true}, {nullptr, "x11", true},    {"", "x11", true},
      {nullptr, "wayland", false},    {nullptr, "tty", false},   {nullptr, "X11", false},
      {"wayland", nullptr, false},    {"x11", "wayland", false}, {"broadway", "x11", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::ShouldForceX11(c.gdk_backend, c.session_type), c.force)
        << (c.gdk_backend ? c.gdk_backend : "(unset)") << " / "
        << (c.session_type ? c.session_type : "(unset)");
  }
}

TEST(ClearInspectorServers, TakesOutBothInspectorAddressesAlone) {
  for (const char* name : {"WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER"}) {
    g_setenv(name, "127.0.0.1:9222", TRUE);
  }
  g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", TRUE);
  shell::ClearInspectorServers();
  EXPECT_EQ(g_getenv("WEBKIT_INSPECTOR_SERVER"), nullptr);
  EXPECT_EQ(g_getenv("WEBKIT_INSPECTOR_HTTP_SERVER"), nullptr);
  EXPECT_STREQ(g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE"), "1") << "another variable was taken";
  g_unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
}

}  // namespace
