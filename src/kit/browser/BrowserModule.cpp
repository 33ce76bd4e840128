/*
 * Loads a browser module as a shared library and starts it on the first makeBrowser. After start
 * it installs pump as the GLUT window's event pump. loadedApi opens the library once and checks
 * its API version; startedApi adds the module's start call, so sandboxProblem can ask the module
 * without starting it. ModuleBrowser turns the module's C callback table into EmbeddedBrowser
 * calls. It passes itself as context, so each callback forwards to the sink given to open.
 */
#include "kit/browser/BrowserModule.h"

#include "kit/browser/BrowserModuleApi.h"
#include "kit/ofAppGlutWindow.h"
#include "utils/ofLog.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char kModuleName[] = "libpk_webkit.so";
// Of a frame's 16 ms, what the browser windows' events may take.
constexpr int kPumpBudgetMillis = 4;

const PkBrowserApi* s_api = nullptr;

void logFromModule(int isError, const char* text) {
    logMessage(isError ? OF_ERROR : OF_WARNING, "HTMLWindow: %s", text ? text : "");
}

// The module's functions once loaded; null after a log line.
const PkBrowserApi* loadedApi() {
    static const PkBrowserApi* s_loaded = nullptr;
    // The handle is kept when the version check fails, so later calls repeat only the dlsym and
    // check, not dlopen.
    static void* s_library = nullptr;
    if (s_loaded) return s_loaded;
    if (!s_library) {
        std::error_code error;
        const fs::path executable = fs::read_symlink("/proc/self/exe", error);
        const std::string path = BrowserModule::modulePath(error ? std::string() : executable.string(),
                                                           PK_BROWSER_MODULE);
        // RTLD_NOW makes unresolved symbols fail here rather than mid-call; RTLD_LOCAL keeps the
        // module's symbols from resolving later libraries.
        s_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!s_library) {
            const char* reason = dlerror();
            logMessage(OF_ERROR, "HTMLWindow: the browser module cannot be loaded: %s", reason ? reason : path.c_str());
            return nullptr;
        }
    }
    auto entry = reinterpret_cast<PkBrowserApiEntry>(dlsym(s_library, PK_BROWSER_API_ENTRY));
    const PkBrowserApi* api = entry ? entry() : nullptr;
    // A failed check caches nothing, so every later call logs the line again.
    if (!api || api->version != PK_BROWSER_API_VERSION) {
        logMessage(OF_ERROR, "HTMLWindow: the browser module is not of this build");
        return nullptr;
    }
    s_loaded = api;
    return s_loaded;
}

// The module's functions once loaded and started; null after a log line.
const PkBrowserApi* startedApi() {
    if (s_api) return s_api;
    const PkBrowserApi* api = loadedApi();
    // A failed start leaves s_api null, so the next makeBrowser tries to start again.
    if (!api || !api->start(logFromModule)) return nullptr;
    s_api = api;
    // Installed only after a successful start; pump checks s_api as well.
    ofAppGlutWindow::setEventPump(BrowserModule::pump);
    return s_api;
}

// One window of the module, reporting to the host's sink.
class ModuleBrowser : public EmbeddedBrowser {
public:
    explicit ModuleBrowser(const PkBrowserApi* api) : m_api(api) {}
    ~ModuleBrowser() override {
        // Releases only a window that open obtained.
        if (m_window) m_api->release(m_window);
    }

    bool open(const std::string& title, BrowserEventSink* sink) override {
        // One window per object, and a sink is required because every callback dereferences
        // m_sink.
        if (m_window || !sink) return false;
        m_sink = sink;
        PkBrowserEvents events{};
        // The callbacks reach this object through the context, so it must outlive the window; the
        // destructor releases it.
        events.context = this;
        events.beforeNavigate = [](void* self, const char* url) {
            // The sink's bool becomes the 1 or 0 of the C table.
            return static_cast<ModuleBrowser*>(self)->m_sink->browserBeforeNavigate(url) ? 1 : 0;
        };
        events.navigateComplete = [](void* self, const char* url) {
            static_cast<ModuleBrowser*>(self)->m_sink->browserNavigateComplete(url);
        };
        events.documentComplete = [](void* self, const char* body) {
            static_cast<ModuleBrowser*>(self)->m_sink->browserDocumentComplete(body);
        };
        events.navigateError = [](void* self, int code) {
            static_cast<ModuleBrowser*>(self)->m_sink->browserNavigateError(code);
        };
        events.resized = [](void* self, int width, int height) {
            static_cast<ModuleBrowser*>(self)->m_sink->browserResized(width, height);
        };
        events.destroyed = [](void* self) { static_cast<ModuleBrowser*>(self)->m_sink->browserWindowDestroyed(); };
        m_window = m_api->open(title.c_str(), &events);
        return m_window != nullptr;
    }
    bool navigate(const std::string& url) override { return m_window && m_api->navigate(m_window, url.c_str()); }
    void setSize(int width, int height) override {
        if (m_window) m_api->setSize(m_window, width, height);
    }
    void endSession() override {
        if (m_window) m_api->endSession(m_window);
    }
    void close() override {
        if (m_window) m_api->close(m_window);
    }

private:
    const PkBrowserApi* m_api;
    PkBrowserWindow* m_window = nullptr;
    BrowserEventSink* m_sink = nullptr;
};

}  // namespace

namespace BrowserModule {

std::unique_ptr<EmbeddedBrowser> makeBrowser() {
    const PkBrowserApi* api = startedApi();
    if (!api) return nullptr;
    return std::unique_ptr<EmbeddedBrowser>(new ModuleBrowser(api));
}

std::string sandboxProblem() {
    const PkBrowserApi* api = loadedApi();
    if (!api) return "the browser module cannot be loaded";
    return api->sandboxProblem();
}

void pump(int waitMillis) {
    // Does nothing before a successful start; otherwise it passes the wait and the per-frame
    // budget on.
    if (s_api) s_api->pump(waitMillis, kPumpBudgetMillis);
}

std::string modulePath(const std::string& executablePath, const std::string& builtPath) {
    if (!executablePath.empty()) {
        const fs::path beside = fs::path(executablePath).parent_path() / kModuleName;
        std::error_code error;
        // A regular file beside the executable wins over the built path; an error while checking
        // counts as absent.
        if (fs::is_regular_file(beside, error)) return beside.string();
    }
    return builtPath;
}

}  // namespace BrowserModule
