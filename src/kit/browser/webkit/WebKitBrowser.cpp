// The browser module over WebKitGTK: each window is a GTK top-level window
// holding one web view with a web context of its own over an ephemeral data
// manager, so cookies and storage live in memory only and die with the
// window. Pages run in WebKit's sandboxed web process. The game dispatches
// GTK's events through pump; nothing here runs on another thread of ours.

#include "kit/browser/BrowserModuleApi.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

struct PkBrowserWindow {
    PkBrowserEvents events{};
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitWebContext* context = nullptr;
    WebKitWebsiteDataManager* data = nullptr;
    // Cancels the body reads still running when the window goes.
    GCancellable* reads = nullptr;
    int width = 0;
    int height = 0;
};

namespace {

// The window's default client size, clamped to the screen's work area.
constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 700;

void (*s_log)(int, const char*) = nullptr;
int s_started = -1;  // -1 not tried, 0 failed, 1 running

void say(int isError, const char* text) {
    if (s_log) s_log(isError, text);
}

bool isWebAddress(const char* url) {
    return g_ascii_strncasecmp(url, "http://", 7) == 0 || g_ascii_strncasecmp(url, "https://", 8) == 0;
}

// The main frame's body, then every frame's the page's own origin may read,
// depth first. Run in a world of its own, so the page's scripts cannot
// change what it sees.
const char kBodiesScript[] =
    "(function () {"
    "  var bodies = [];"
    "  function walk(w) {"
    "    try { bodies.push(w.document.body ? w.document.body.innerHTML : ''); } catch (e) { return; }"
    "    for (var i = 0; i < w.frames.length; ++i) walk(w.frames[i]);"
    "  }"
    "  walk(window);"
    "  return bodies;"
    "})()";
const char kScriptWorld[] = "pk-browser-host";

// The window's web context and data go: the session's cookies and storage
// were in memory only, so nothing of them is left.
void dropSession(PkBrowserWindow* w) {
    if (w->reads) g_cancellable_cancel(w->reads);
    if (w->data) webkit_website_data_manager_clear(w->data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
    g_clear_object(&w->context);
    g_clear_object(&w->data);
}

void bodiesRead(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (!value) {
        // A cancelled read belongs to a window that is gone: data is freed.
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            char line[256];
            std::snprintf(line, sizeof line, "the page's body could not be read: %s", error->message);
            say(1, line);
        }
        g_error_free(error);
        return;
    }
    auto* w = static_cast<PkBrowserWindow*>(data);
    if (jsc_value_is_array(value)) {
        JSCValue* length = jsc_value_object_get_property(value, "length");
        const int count = jsc_value_to_int32(length);
        g_object_unref(length);
        for (int i = 0; i < count && w->view; ++i) {
            JSCValue* body = jsc_value_object_get_property_at_index(value, static_cast<guint>(i));
            char* text = jsc_value_to_string(body);
            if (w->events.documentComplete) w->events.documentComplete(w->events.context, text ? text : "");
            g_free(text);
            g_object_unref(body);
        }
    }
    g_object_unref(value);
}

gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    auto* w = static_cast<PkBrowserWindow*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !w->events.beforeNavigate) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (w->events.beforeNavigate(w->events.context, uri ? uri : "")) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* w = static_cast<PkBrowserWindow*>(data);
    if (event == WEBKIT_LOAD_COMMITTED) {
        // A page that arrived as an error answer is told as the host's
        // navigation errors are, with the HTTP status.
        WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
        WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
        const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
        const char* uri = webkit_web_view_get_uri(view);
        if (w->events.navigateComplete) w->events.navigateComplete(w->events.context, uri ? uri : "");
        // The host may have closed the window meanwhile.
        if (status >= 400 && w->view && w->events.navigateError)
            w->events.navigateError(w->events.context, static_cast<int>(status));
    } else if (event == WEBKIT_LOAD_FINISHED && w->view) {
        webkit_web_view_evaluate_javascript(view, kBodiesScript, -1, kScriptWorld, nullptr, w->reads, bodiesRead, w);
    }
}

gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
    auto* w = static_cast<PkBrowserWindow*>(data);
    // A load given up for another (a refused navigation, a newer one) is no error.
    const bool replaced = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                          g_error_matches(error, WEBKIT_POLICY_ERROR,
                                          WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
    if (!replaced && w->events.navigateError) w->events.navigateError(w->events.context, error->code);
    return FALSE;
}

// The host offers no menu of its own over the page.
gboolean noContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return TRUE;
}

void sizeAllocated(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto* w = static_cast<PkBrowserWindow*>(data);
    if (allocation->width == w->width && allocation->height == w->height) return;
    w->width = allocation->width;
    w->height = allocation->height;
    if (w->events.resized) w->events.resized(w->events.context, w->width, w->height);
}

// Takes the window off the screen at once: the host's window, which it
// covered, draws itself whole next and must not draw under it.
void takeOffScreen(GtkWidget* window) {
    gtk_widget_hide(window);
    gdk_display_sync(gtk_widget_get_display(window));
}

// The player closes the window; it is destroyed afterwards as usual.
gboolean deleteRequested(GtkWidget* window, GdkEvent*, gpointer) {
    takeOffScreen(window);
    return FALSE;
}

void windowDestroyed(GtkWidget*, gpointer data) {
    auto* w = static_cast<PkBrowserWindow*>(data);
    w->window = nullptr;
    w->view = nullptr;
    dropSession(w);
    if (w->events.destroyed) w->events.destroyed(w->events.context);
}

// WebKit starts its web process inside bubblewrap and, when that sandbox
// cannot start (a chroot, most containers without user namespaces, some
// hardened kernels), ends the whole process with a fatal GLib error; no
// signal of the web view hears of it first. So before the first web view
// the same sandbox program is asked to start a sandbox of the same kinds
// around a program that exits at once: when it cannot, there is no browser
// in this process and the game goes on without one.
const char kSandboxProgram[] = "/usr/bin/bwrap";  // where WebKitGTK runs it from
// A healthy sandbox answers in a fraction of a second; a program that hangs
// is not waited on for ever.
constexpr gint64 kSandboxAnswerMicros = 20 * G_USEC_PER_SEC;

// Set to anything but "0", WebKit starts no sandbox at all.
bool sandboxTurnedOff() {
    const char* off = g_getenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS");
    return off && std::strcmp(off, "0") != 0;
}

// Empty when the sandbox starts; else why it does not.
std::string trySandbox() {
    if (access(kSandboxProgram, X_OK) != 0) return std::string(kSandboxProgram) + " is not installed";
    const char* argv[] = {kSandboxProgram, "--die-with-parent", "--unshare-uts", "--unshare-ipc",
                          "--unshare-cgroup-try", "--unshare-pid", "--unshare-net", "--ro-bind", "/", "/",
                          "--dev", "/dev", "--proc", "/proc", "--tmpfs", "/tmp", "--", "true", nullptr};
    GPid pid = 0;
    int errors = -1;
    GError* error = nullptr;
    if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL),
                                  nullptr, nullptr, &pid, nullptr, nullptr, &errors, &error)) {
        std::string problem = std::string(kSandboxProgram) + " cannot be run: " + error->message;
        g_error_free(error);
        return problem;
    }
    int status = 0;
    pid_t ended = 0;
    const gint64 end = g_get_monotonic_time() + kSandboxAnswerMicros;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && g_get_monotonic_time() < end) g_usleep(2000);
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    g_spawn_close_pid(pid);
    std::string said;
    char buffer[512];
    ssize_t got = 0;
    while (said.size() < 2048 && (got = read(errors, buffer, sizeof buffer)) > 0) said.append(buffer, got);
    ::close(errors);
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
    if (ended == 0) return std::string(kSandboxProgram) + " did not answer";
    if (ended < 0) return std::string(kSandboxProgram) + " could not be waited for";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::string();
    std::string problem = std::string(kSandboxProgram) + (WIFEXITED(status) ? " failed" : " was killed");
    if (!said.empty()) problem += ": " + said;
    return problem;
}

const char* sandboxProblem() {
    static const std::string s_problem = trySandbox();
    return s_problem.c_str();
}

int start(void (*log)(int, const char*)) {
    s_log = log;
    if (s_started >= 0) return s_started;
    // The game formats and reads numbers in the C locale; GTK would switch
    // the whole process to the desktop's.
    gtk_disable_setlocale();
    s_started = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    if (!s_started) {
        say(1, "GTK cannot start: no display can be opened");
        return s_started;
    }
    if (!sandboxTurnedOff() && *sandboxProblem()) {
        s_started = 0;
        say(1, (std::string("the web engine's sandbox cannot start, so there is no browser: ") + sandboxProblem())
                   .c_str());
    }
    return s_started;
}

PkBrowserWindow* open(const char* title, const PkBrowserEvents* events) {
    if (s_started != 1 || !events) return nullptr;
    auto* w = new PkBrowserWindow();
    w->events = *events;
    w->reads = g_cancellable_new();
    w->data = webkit_website_data_manager_new_ephemeral();
    w->context = webkit_web_context_new_with_website_data_manager(w->data);
    webkit_web_context_set_sandbox_enabled(w->context, TRUE);
    webkit_web_context_set_cache_model(w->context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    w->view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(w->context));
    WebKitSettings* settings = webkit_web_view_get_settings(w->view);
    // Pages show on the screen the game already draws on with the CPU; a
    // second GL pipeline for them would only cost memory.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    g_signal_connect(w->view, "decide-policy", G_CALLBACK(decidePolicy), w);
    g_signal_connect(w->view, "load-changed", G_CALLBACK(loadChanged), w);
    g_signal_connect(w->view, "load-failed", G_CALLBACK(loadFailed), w);
    g_signal_connect(w->view, "context-menu", G_CALLBACK(noContextMenu), w);
    g_signal_connect(w->view, "size-allocate", G_CALLBACK(sizeAllocated), w);

    w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w->window), title ? title : "");
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    if (GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default())) {
        GdkRectangle area{};
        gdk_monitor_get_workarea(monitor, &area);
        if (area.width > 0 && area.width < width) width = area.width;
        if (area.height > 0 && area.height < height) height = area.height;
    }
    gtk_window_set_default_size(GTK_WINDOW(w->window), width, height);
    gtk_window_set_position(GTK_WINDOW(w->window), GTK_WIN_POS_CENTER);
    gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
    g_signal_connect(w->window, "delete-event", G_CALLBACK(deleteRequested), w);
    g_signal_connect(w->window, "destroy", G_CALLBACK(windowDestroyed), w);
    gtk_widget_show_all(w->window);
    return w;
}

int navigate(PkBrowserWindow* w, const char* url) {
    if (!w || !w->view || !url || !isWebAddress(url)) return 0;
    webkit_web_view_load_uri(w->view, url);
    return 1;
}

void setSize(PkBrowserWindow* w, int width, int height) {
    if (!w || !w->window || width <= 0 || height <= 0) return;
    if (width == w->width && height == w->height) return;
    gtk_window_resize(GTK_WINDOW(w->window), width, height);
}

void endSession(PkBrowserWindow* w) {
    if (!w || !w->data) return;
    webkit_website_data_manager_clear(w->data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
}

void close(PkBrowserWindow* w) {
    if (!w || !w->window) return;
    takeOffScreen(w->window);
    gtk_widget_destroy(w->window);
}

void release(PkBrowserWindow* w) {
    if (!w) return;
    if (w->window) {
        // The host is going: the window dies without telling it.
        g_signal_handlers_disconnect_by_data(w->window, w);
        g_signal_handlers_disconnect_by_data(w->view, w);
        gtk_widget_destroy(w->window);
        w->window = nullptr;
        w->view = nullptr;
    }
    dropSession(w);
    g_clear_object(&w->reads);
    delete w;
}

gboolean markTimedOut(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

void pump(int waitMillis, int budgetMillis) {
    if (s_started != 1) return;
    GMainContext* context = g_main_context_default();
    if (waitMillis > 0) {
        bool timedOut = false;
        const guint timer = g_timeout_add(static_cast<guint>(waitMillis), markTimedOut, &timedOut);
        g_main_context_iteration(context, TRUE);
        if (!timedOut) g_source_remove(timer);
    }
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(budgetMillis) * 1000;
    while (g_main_context_iteration(context, FALSE)) {
        if (g_get_monotonic_time() >= end) break;
    }
}

const PkBrowserApi kApi = {PK_BROWSER_API_VERSION, start, open, navigate, setSize, endSession, close, release, pump,
                           sandboxProblem};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PkBrowserApi* pk_browser_api(void) { return &kApi; }
