// The run: toolkit start, the window and its web view, the main loop, and the orderly end.
#include <errno.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <thread>

#include "backend.h"
#include "bridge.h"
#include "clipboard.h"
#include "gobject_ptr.h"
#include "inspector.h"
#include "instance.h"
#include "log.h"
#include "main_queue.h"
#include "page_origin.h"
#include "page_server.h"
#include "save_dialog.h"
#include "shell.h"
#include "shell_context.h"
#include "signals.h"

namespace shell {
namespace {

void StartToolkit() {
  ClearInspectorServers();
  ApplyBackendRule();
  // Names the engine's data folder ($XDG_DATA_HOME/<program>/) when no argv reaches GTK.
  if (!g_get_prgname()) g_set_prgname(program_invocation_short_name);
  if (!gtk_init_check(nullptr, nullptr)) {
    PrintDiagnostic("", "failed to init GTK");
    std::exit(2);
  }
  if (webkit_get_major_version() != 2) {
    GtkWidget* dialog = gtk_message_dialog_new(
        nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK,
        "This application requires at least WebKit2GTK %s to be installed.", "2.0.0");
    gtk_window_set_title(GTK_WINDOW(dialog), "WebKit2GTK");
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    std::exit(1);
  }
}

[[noreturn]] void Fatal(const std::string& message) {
  LogError(message);
  std::exit(1);
}

// Lets the window grow to its monitor's size and no further.
void LimitToMonitor(GtkWidget* window, gpointer) {
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(window));
  if (!monitor) return;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  GdkGeometry hints{};
  hints.max_width = area.width;
  hints.max_height = area.height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MAX_SIZE);
}

// The page never leaves its origin: a file dropped outside the drop zone, or any other way
// out, would replace the vault with what it points at. Web links go through the shell's
// openURL; there is no second window.
gboolean KeepPageAtHome(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && IsPageOrigin(uri)) return FALSE;
  } else if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* MakeWebView(WebKitWebContext* context, WebKitUserContentManager* content,
                       const Rgba& background) {
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  // The clipboard's clearing runs 30 s after a click; without this the engine refuses any
  // write that no click has just allowed, and the secret would stay on the clipboard.
  webkit_settings_set_javascript_can_access_clipboard(settings.get(), TRUE);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                              content, "settings", settings.get(), nullptr));
  // No right-click menu in the page.
  g_signal_connect(view, "context-menu", G_CALLBACK(+[]() -> gboolean { return TRUE; }), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(KeepPageAtHome), nullptr);
  const GdkRGBA colour{background.red / 255.0, background.green / 255.0, background.blue / 255.0,
                       background.alpha / 255.0};
  webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &colour);
  return view;
}

}  // namespace

Status Run(const Options& options) {
  StartToolkit();
  if (!options.pages) Fatal("No page set was given");
  auto root = FindPageRoot(options.pages);
  if (!root) Fatal(root.error().message);
  std::unique_ptr<SingleInstance> instance;
  if (!options.application_id.empty()) {
    instance = SingleInstance::Claim(options.application_id);
    if (!instance) return std::nullopt;  // the copy already running has the store
  }

  WebKitWebContext* context = webkit_web_context_get_default();
  ServePages(context, options.pages, std::move(root).value());

  auto queue = MainQueue::Create();
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  GtkWidget* view = MakeWebView(context, content.get(), options.background);
  auto bridge = Bridge::Install(content.get(), options.bind, queue);
  if (!bridge) Fatal("The bound objects cannot be registered");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "realize", G_CALLBACK(LimitToMonitor), nullptr);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Closing never asks: the loop ends at once and the window is destroyed after it.
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer loop) {
                     g_main_loop_quit(static_cast<GMainLoop*>(loop));
                     return TRUE;
                   }),
                   loop);
  SignalWatch& signals = SignalWatch::Start([loop] { g_main_loop_quit(loop); });
  if (instance) instance->RaiseOnRequest(GTK_WINDOW(window));

  SaveDialogs dialogs;
  const Context ctx = MakeShellContext(queue, GTK_WINDOW(window), &dialogs);
  std::thread startup([hook = options.on_startup, ctx] {
    if (hook) hook(ctx);
  });

  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), std::string(kPageStartUri).c_str());
  gtk_widget_show_all(window);
  g_main_loop_run(loop);

  signals.Disarm();
  if (instance) instance->RaiseOnRequest(nullptr);
  dialogs.CancelAll();
  queue->Close();
  gtk_widget_destroy(window);
  EmptyOwnClipboard(gdk_display_get_default());
  gdk_display_flush(gdk_display_get_default());
  startup.join();
  bridge->WaitForCalls();
  bridge.reset();
  g_main_loop_unref(loop);
  if (options.on_shutdown) options.on_shutdown(ctx);
  return std::nullopt;
}

}  // namespace shell
