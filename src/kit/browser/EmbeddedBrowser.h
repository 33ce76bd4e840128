#pragma once
// The web-browser control as the browser host (HTMLWindow) sees it: a
// top-level window of its own that shows pages and reports navigation to a
// sink. The default is the desktop's web engine, reached through the browser
// module (BrowserModule.h); tests install a factory of their own. The host
// owns its browser; EmbeddedBrowser::make gives a new one.

#include <functional>
#include <memory>
#include <string>

// What the browser reports, on the main thread.
class BrowserEventSink {
public:
    virtual ~BrowserEventSink() = default;
    // Before leaving for url; false cancels that navigation and stops the
    // browser, which stays on the page it showed.
    virtual bool browserBeforeNavigate(const std::string& url) = 0;
    virtual void browserNavigateComplete(const std::string& url) = 0;
    // Once per loaded document, each frame's included: its body's inner HTML.
    virtual void browserDocumentComplete(const std::string& bodyHtml) = 0;
    virtual void browserNavigateError(int statusCode) = 0;
    // The window's client area has this new size.
    virtual void browserResized(int width, int height) = 0;
    // The window is gone, closed by the player or by EmbeddedBrowser::close;
    // the browsing session has ended with it.
    virtual void browserWindowDestroyed() = 0;
};

class EmbeddedBrowser {
public:
    using Factory = std::function<std::unique_ptr<EmbeddedBrowser>()>;

    virtual ~EmbeddedBrowser() = default;
    // Opens the window with the title and reports to the sink from then on;
    // false when no window could be made.
    virtual bool open(const std::string& title, BrowserEventSink* sink) = 0;
    // Starts a navigation; false when the address cannot be handed over
    // (only http and https addresses are).
    virtual bool navigate(const std::string& url) = 0;
    // Sizes the page to the window's client area.
    virtual void setSize(int width, int height) = 0;
    // Ends the browsing session: cookies kept only for it are dropped.
    virtual void endSession() = 0;
    // Destroys the window; the sink hears browserWindowDestroyed.
    virtual void close() = 0;

    // A new browser from the installed factory, or the desktop's web engine
    // when none is installed; null (with a log line) when the engine cannot
    // be loaded or its toolkit cannot start (no display).
    static std::unique_ptr<EmbeddedBrowser> make();
    // Replaces the factory; an empty one restores the default.
    static void setFactory(Factory factory);
};
